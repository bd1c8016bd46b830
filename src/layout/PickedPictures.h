#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace layout {

// The card pictures the designer holds in a file of its own: the five fixed
// pictures and the two backgrounds.
enum class PictureSlot { Logo, Logo2, Signature, Stamp, Extra, Background1, Background2 };

// One picked picture: where it came from (a background keeps its file name) and
// the file's contents as the picker read and checked them. Save stores these
// bytes, so a file changed or replaced after the pick never reaches the card.
struct PickedPicture
{
    QString path;
    QByteArray bytes;
};

// The files the user picked for the card pictures since the designer loaded its
// layout. The pickers record each pick here; Save writes every picked picture
// into the images folder and then forgets the picks; a load starts with none.
class PickedPictures
{
public:
    // A later pick of the same slot replaces the earlier one.
    void pick(PictureSlot slot, const QString &sourcePath, const QByteArray &bytes)
    {
        m_picks[index(slot)] = PickedPicture{sourcePath, bytes};
    }
    const std::optional<PickedPicture> &picked(PictureSlot slot) const { return m_picks[index(slot)]; }
    void forget(PictureSlot slot) { m_picks[index(slot)].reset(); }
    void clear() { m_picks.fill(std::nullopt); }
    bool isEmpty() const
    {
        for (const auto &pick : m_picks)
            if (pick)
                return false;
        return true;
    }

private:
    static constexpr std::size_t slotCount = 7;
    static std::size_t index(PictureSlot slot) { return std::size_t(slot); }

    std::array<std::optional<PickedPicture>, slotCount> m_picks;
};

} // namespace layout
