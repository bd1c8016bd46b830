#pragma once

#include "imaging/standin/StdPicture.h"

#include <memory>

namespace imaging {

class SharedState;
struct RenderEvent;

// The drawing, attribute and release operations that every managed picture uses in place
// of its own: they draw the picture's stored image with its alpha (or its bitmap with a
// scaling quality), report it transparent, raise the render events of the loader that
// asked for them, and free the picture's record with its last reference.
class HookedRoutines : public standin::PictureHooks
{
public:
    explicit HookedRoutines(std::shared_ptr<SharedState> state);

    qint32 render(standin::StdPicture &picture, QPainter *hdc, int x, int y, int cx, int cy, int xSrc, int ySrc,
                  int cxSrc, int cySrc) override;
    qint32 getAttributes(const standin::StdPicture &picture, quint32 *attributes) override;
    void released(standin::StdPicture *picture) override;
    bool drawsStoredPixels(const standin::StdPicture &picture) override;

private:
    enum class Phase { Pre, Post };
    bool raiseRenderEvent(standin::StdPicture &picture, Phase phase, RenderEvent &e);

    std::shared_ptr<SharedState> m_state;
};

} // namespace imaging
