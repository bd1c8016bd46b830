#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

class ImageList;

struct RibbonTab
{
    QString ID;
    QString Caption; // CR-LF pairs already replaced by blanks
};

struct RibbonCategory
{
    QString ID;
    QString Caption; // CR-LF pairs already replaced by blanks
    QString Tab;     // ID of the owning tab
    bool DlgButton = false;
};

struct RibbonButton
{
    QString ID;
    QString SubCat;  // ID of the owning category
    QString Caption; // as passed: a CR-LF breaks it into lines
    QPixmap Picture; // taken from the image list when the button was added
    QString ToolTip;
    bool More = false;
};

// Result of an Add call; the numbers are those the forms runtime and the
// image list reported, so a host can show them as the original did.
enum class RibbonStatus {
    Ok = 0,
    SubscriptOutOfRange = 9,
    NoImageList = 91,
    NoSuchPicture = 35600,
};

// The three tables of what the host added. Entries are appended in call
// order and never removed; nothing checks that IDs are unique.
class RibbonModel
{
public:
    static constexpr int MaxTabs = 31;
    static constexpr int MaxCategories = 31;
    static constexpr int MaxButtons = 91;

    RibbonStatus AddTab(const QString &zID, const QString &zCaption);
    RibbonStatus AddCat(const QString &zID, const QString &zTab, const QString &zCaption, bool zDlgButton);
    RibbonStatus AddButton(const QString &zID, const QString &zSubCat, const QString &zCaption,
                           const ImageList *imageList, int zPicture, bool zMore = false,
                           const QString &zToolTip = QString());

    const QList<RibbonTab> &tabs() const { return m_tabs; }
    const QList<RibbonCategory> &categories() const { return m_categories; }
    const QList<RibbonButton> &buttons() const { return m_buttons; }
    int TabCount() const { return int(m_tabs.size()); }
    int CategoryCount() const { return int(m_categories.size()); }
    int ButtonCount() const { return int(m_buttons.size()); }

    QString CurrentTab() const { return m_currentTab; }
    void setCurrentTab(const QString &id) { m_currentTab = id; }

    // Indexes of the categories shown under a tab, in the order added;
    // an empty tab ID matches nothing.
    QList<int> categoriesOfTab(const QString &tabId) const;
    // Indexes of the buttons of a category, in the order added.
    QList<int> buttonsOfCategory(const QString &categoryId) const;

    static QString joinLines(const QString &text); // every CR-LF pair becomes one blank

private:
    QList<RibbonTab> m_tabs;
    QList<RibbonCategory> m_categories;
    QList<RibbonButton> m_buttons;
    QString m_currentTab;
};
