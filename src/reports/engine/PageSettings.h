#pragma once

namespace reports {

// The page a report is laid out on, in twips, with the Windows printing codes.
// The page printed and exported is always width x height as set here: the
// orientation codes are kept for whoever reads them but never turn the page.
class PageSettings
{
public:
    static constexpr int A4 = 9;       // paper size code
    static constexpr int Custom = 256; // a page of the width and height set
    enum Orientation { Portrait = 1, Landscape = 2 };

    // The paper size code is a label: setting it does not change the width or height.
    int paperSize() const { return m_paperSize; }
    void setPaperSize(int code); // refuses negative codes

    float pageWidth() const { return m_width; }
    float pageHeight() const { return m_height; }
    void setPageWidth(float twips);  // refuses 0, negative and non-finite
    void setPageHeight(float twips); // refuses 0, negative and non-finite

    int orientation() const { return m_orientation; }
    void setOrientation(int code); // 1 or 2, anything else refused

    // Margins may be negative; non-finite values are refused.
    float leftMargin() const { return m_left; }
    float topMargin() const { return m_top; }
    float rightMargin() const { return m_right; }
    float bottomMargin() const { return m_bottom; }
    void setLeftMargin(float twips);
    void setTopMargin(float twips);
    void setRightMargin(float twips);
    void setBottomMargin(float twips);

private:
    int m_paperSize = A4;
    float m_width = 11904.0f;
    float m_height = 16836.0f;
    int m_orientation = Portrait;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 0.0f;
    float m_bottom = 0.0f;
};

// The report's printer: only its orientation code, kept as set.
class PrinterSettings
{
public:
    int orientation() const { return m_orientation; }
    void setOrientation(int code); // 1 or 2, anything else refused

private:
    int m_orientation = PageSettings::Portrait;
};

} // namespace reports
