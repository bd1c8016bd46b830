#pragma once

#include <QString>

#include <array>
#include <optional>

namespace layout {

// The card pictures the designer holds in a file of its own: the five fixed
// pictures and the two backgrounds.
enum class PictureSlot { Logo, Logo2, Signature, Stamp, Extra, Background1, Background2 };

// The files the user picked for the card pictures since the designer loaded its
// layout. The pickers record each pick here; Save copies every picked file into
// the images folder and then forgets the picks; a load starts with none.
class PickedPictures
{
public:
    // A later pick of the same slot replaces the earlier one.
    void pick(PictureSlot slot, const QString &sourcePath) { m_paths[index(slot)] = sourcePath; }
    std::optional<QString> picked(PictureSlot slot) const { return m_paths[index(slot)]; }
    void forget(PictureSlot slot) { m_paths[index(slot)].reset(); }
    void clear() { m_paths.fill(std::nullopt); }
    bool isEmpty() const
    {
        for (const auto &path : m_paths)
            if (path)
                return false;
        return true;
    }

private:
    static constexpr std::size_t slotCount = 7;
    static std::size_t index(PictureSlot slot) { return std::size_t(slot); }

    std::array<std::optional<QString>, slotCount> m_paths;
};

} // namespace layout
