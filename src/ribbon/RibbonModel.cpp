#include "ribbon/RibbonModel.h"

#include "ribbon/ImageList.h"

QString RibbonModel::joinLines(const QString &text)
{
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return joined;
}

// An Add beyond the table's size stores nothing and leaves the count as it
// was, so a later build never looks for an entry that does not exist.
RibbonStatus RibbonModel::AddTab(const QString &zID, const QString &zCaption)
{
    if (m_tabs.size() >= MaxTabs)
        return RibbonStatus::SubscriptOutOfRange;
    m_tabs.append({zID, joinLines(zCaption)});
    if (m_currentTab.isEmpty())
        m_currentTab = zID;
    return RibbonStatus::Ok;
}

RibbonStatus RibbonModel::AddCat(const QString &zID, const QString &zTab, const QString &zCaption, bool zDlgButton)
{
    if (m_categories.size() >= MaxCategories)
        return RibbonStatus::SubscriptOutOfRange;
    m_categories.append({zID, joinLines(zCaption), zTab, zDlgButton});
    return RibbonStatus::Ok;
}

RibbonStatus RibbonModel::AddButton(const QString &zID, const QString &zSubCat, const QString &zCaption,
                                    const ImageList *imageList, int zPicture, bool zMore, const QString &zToolTip)
{
    if (m_buttons.size() >= MaxButtons)
        return RibbonStatus::SubscriptOutOfRange;
    RibbonButton button;
    button.ID = zID;
    button.SubCat = zSubCat;
    button.Caption = zCaption;
    button.ToolTip = joinLines(zToolTip.isEmpty() ? zCaption : zToolTip);
    // A picture that cannot be had still leaves the button in the table,
    // without picture and without drop glyph.
    RibbonStatus status = RibbonStatus::Ok;
    if (!imageList)
        status = RibbonStatus::NoImageList;
    else if (!imageList->contains(zPicture))
        status = RibbonStatus::NoSuchPicture;
    else {
        button.Picture = imageList->picture(zPicture);
        button.More = zMore;
    }
    m_buttons.append(button);
    return status;
}

QList<int> RibbonModel::categoriesOfTab(const QString &tabId) const
{
    QList<int> result;
    if (tabId.isEmpty())
        return result;
    for (int i = 0; i < m_categories.size(); ++i) {
        if (!m_categories.at(i).Tab.isEmpty() && m_categories.at(i).Tab == tabId)
            result.append(i);
    }
    return result;
}

QList<int> RibbonModel::buttonsOfCategory(const QString &categoryId) const
{
    QList<int> result;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i).SubCat == categoryId)
            result.append(i);
    }
    return result;
}
