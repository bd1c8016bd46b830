/*
 * Gives SimpleComboBox a fixed layout: an editable field drawn as a sunken line-edit panel across
 * the top, and a list view filling everything from listTop down. Both are repositioned on each
 * resize. The two plain kinds add nothing of their own.
 */
#include "unreferenced/ComboKinds.h"

#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyleOptionFrame>

SimpleComboBox::SimpleComboBox(QWidget *parent) : QComboBox(parent), m_list(new QListView(this))
{
    setEditable(true);
    m_list->setObjectName(QStringLiteral("list"));
    // Sharing the combo's model keeps the list showing exactly the combo's items.
    m_list->setModel(model());
    m_list->setFrameShape(QFrame::Box);
    m_list->setLineWidth(1);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { setCurrentIndex(index.row()); });
    placeChildren();
}

QSize SimpleComboBox::sizeHint() const
{
    return {QComboBox::sizeHint().width(), listTop + 80};
}

void SimpleComboBox::paintEvent(QPaintEvent *)
{
    // Only the edit field's panel: there is no drop button.
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, 0, width(), editHeight);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
}

void SimpleComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    // Runs after the base handler, so these geometries are the ones that stand.
    placeChildren();
}

void SimpleComboBox::placeChildren()
{
    if (lineEdit())
        lineEdit()->setGeometry(2, 2, width() - 4, editHeight - 4);
    // qMax keeps the height at 0 when the combo is shorter than listTop.
    m_list->setGeometry(0, listTop, width(), qMax(0, height() - listTop));
}
