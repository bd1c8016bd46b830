#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace reports {

class Control;
class Label;
class Image;
class Barcode;
class SubReport;

// A band of a report: PageHeader, Detail or PageFooter. Controls are kept in the
// order they were added, which is the drawing order (later ones on top), and are
// found by name without regard to letter case.
class Section
{
public:
    explicit Section(const QString &name, float height = 0.0f);
    ~Section();
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;

    const QString &name() const { return m_name; }

    float height() const { return m_height; }
    void setHeight(float twips); // refuses negative and non-finite heights

    // Detail only: cards across the printable width, filled across then down.
    int columnCount() const { return m_columns; }
    void setColumnCount(int columns); // refuses less than 1

    // Detail only: where the printable area of a Detail ends, twips from its top (a
    // card's face less the edge that printers and the card's artwork keep). Labels
    // draw whole lines above it, their first line always; 0 sets no such end.
    float printableBottom() const { return m_printableBottom; }
    void setPrintableBottom(float twips); // refuses negative values

    // Adding a name that is already there throws ValueRefused.
    Label &addLabel(const QString &name, float left, float top, float width, float height);
    Image &addImage(const QString &name, float left, float top, float width, float height);
    Barcode &addBarcode(const QString &name, float left, float top, float width, float height);
    SubReport &addSubReport(const QString &name, float left, float top, float width, float height);

    // Lookups throw NoSuchControl for an unknown name or a control of another kind.
    Control &control(const QString &name) const;
    Label &label(const QString &name) const;
    Image &image(const QString &name) const;
    Barcode &barcode(const QString &name) const;
    SubReport &subReport(const QString &name) const;

    const std::vector<std::unique_ptr<Control>> &controls() const { return m_controls; }

private:
    template <class T> T &add(std::unique_ptr<T> control);
    template <class T> T &find(const QString &name) const;

    QString m_name;
    float m_height;
    int m_columns = 1;
    float m_printableBottom = 0.0f;
    std::vector<std::unique_ptr<Control>> m_controls;
    QHash<QString, Control *> m_byName; // lower-case name
};

} // namespace reports
