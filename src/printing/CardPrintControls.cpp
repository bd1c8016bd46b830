#include "printing/CardPrintControls.h"

#include "data/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/WindowKeys.h"
#include "students/DaftarMhs.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

const QString CardPrintControls::section = QStringLiteral("Form12");

namespace {
using FormPlacement::place;

bool isNumberText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(' ');
    });
}

} // namespace

bool CardPrintControls::isPasteAction(const QAction *action)
{
    // The menu's items are known by their (translated) text, shortcut aside.
    return action->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", "&Paste");
}

namespace {
// Drops every typed character but digits, "." and blank, with a warning. Keys
// that type nothing printable (Backspace, Tab, Esc, Enter, the arrows...) pass.
// Text put in otherwise (pasted by key or from the context menu, the mouse's
// middle button, dropped) follows the same rule: all of it goes in, or the box
// stays as it is and the warning is shown.
class NumberKeyFilter : public QObject
{
public:
    NumberKeyFilter(QWidget *owner) : QObject(owner), m_owner(owner) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Paste))
                return !box->isReadOnly() && refused(clipboardText(QClipboard::Clipboard));
            return refused(WindowKeys::typedText(key));
        }
        case QEvent::ContextMenu: showContextMenu(box, static_cast<QContextMenuEvent *>(event)); return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton && !box->isReadOnly() &&
                QGuiApplication::clipboard()->supportsSelection())
                return refused(clipboardText(QClipboard::Selection));
            return false;
        case QEvent::Drop: {
            const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData();
            return data && refused(data->text());
        }
        default: return QObject::eventFilter(watched, event);
        }
    }

private:
    static QString clipboardText(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

    // True, after the warning, when `text` holds anything but what the boxes take.
    bool refused(const QString &text) const
    {
        if (isNumberText(text))
            return false;
        MsgBox(QStringLiteral("Isikan Angka Saja, jika koma, ganti dengan titik"), MsgButtons::OKOnly,
               MsgIcon::Exclamation, QStringLiteral("Perhatian"), m_owner);
        return true;
    }

    // The box's own menu, whose Paste goes through the rule first.
    void showContextMenu(QLineEdit *box, QContextMenuEvent *event) const
    {
        QPointer<QMenu> menu = box->createStandardContextMenu();
        if (!menu)
            return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction *action : menu->actions()) {
            if (!CardPrintControls::isPasteAction(action))
                continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, box, [this, box] {
                if (!refused(clipboardText(QClipboard::Clipboard)))
                    box->paste();
            });
        }
        menu->popup(event->globalPos());
    }

    QPointer<QWidget> m_owner;
};
} // namespace

CardPrintControls CardPrintControls::build(QWidget *frame, Rows rows)
{
    CardPrintControls c;
    const int top = rows.sideTop;
    auto label = [&](const QString &text, int left, int labelTop, int width) {
        auto *l = new QLabel(text, frame);
        place(l, left, labelTop, width, 255);
        return l;
    };
    // Each caption is its control's buddy: a screen reader names the control by it.
    QLabel *side = label(QStringLiteral("Silakan Pilih Privew Kartu"), 120, top, 2655);
    c.CmbPilihan = new QComboBox(frame);
    c.CmbPilihan->setObjectName(QStringLiteral("CmbPilihan"));
    place(c.CmbPilihan, 120, top + 240, 4215, 330);
    side->setBuddy(c.CmbPilihan);
    QLabel *paper = label(QStringLiteral("Pilih Kertas"), 120, top + 720, 1575);
    c.CmbKertas = new QComboBox(frame);
    c.CmbKertas->setObjectName(QStringLiteral("CmbKertas"));
    place(c.CmbKertas, 120, top + 960, 1575, 330);
    paper->setBuddy(c.CmbKertas);
    label(QStringLiteral("Margin"), 2040, top + 720, 1335)->setStyleSheet(QStringLiteral("color: #0000C0"));

    auto box = [&](const char *name, const QString &caption, int boxTop, bool spacing) {
        QLabel *l = spacing ? label(caption, 1440, boxTop, 1095) : label(caption, 2040, boxTop, rows.captionWidth);
        if (spacing)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label(QStringLiteral("Cm"), 3900, boxTop, 400); // right of the box, not under its edge
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(name));
        place(edit, 2640, boxTop, 1215, 315);
        l->setBuddy(edit);
        return edit;
    };
    c.TextTop = box("TextTop", QStringLiteral("Top"), top + 960, false);
    c.TextLeft = box("TextLeft", QStringLiteral("Left"), top + 1320, false);
    c.TextRight = box("TextRight", QStringLiteral("Right"), top + 1680, false);
    c.TextSpasi = box("TextSpasi", QStringLiteral("Spasi Kartu"), rows.spasiTop, true);
    return c;
}

const QStringList &CardPrintControls::papers()
{
    static const QStringList list{QStringLiteral("A4 HVS"), QStringLiteral("A4 PVC"), QStringLiteral("Tray ID Card"),
                                  QStringLiteral("ID Card CR80i")};
    return list;
}

bool CardPrintControls::applyPaperPreset(const QString &paper) const
{
    if (paper == QLatin1String("A4 HVS")) {
        TextLeft->setText(QStringLiteral("1.2"));
        TextRight->setText(QStringLiteral("0"));
    } else if (paper == QLatin1String("A4 PVC")) {
        TextLeft->setText(QStringLiteral("1.7"));
        TextRight->setText(QStringLiteral("0"));
    } else if (paper == QLatin1String("Tray ID Card")) {
        TextTop->setText(QStringLiteral("1"));
        TextLeft->setText(QStringLiteral("4"));
        TextRight->setText(QStringLiteral("0"));
        TextSpasi->setText(QStringLiteral("0.4"));
    } else if (paper == QLatin1String("ID Card CR80i")) {
        TextLeft->setText(QStringLiteral("0"));
        TextRight->setText(QStringLiteral("0"));
    } else {
        return false;
    }
    return true;
}

void CardPrintControls::loadBoxes() const
{
    TextLeft->setText(ReadSetting(section, QStringLiteral("textleft"), TextLeft->text()));
    TextRight->setText(ReadSetting(section, QStringLiteral("textright"), TextRight->text()));
    TextTop->setText(ReadSetting(section, QStringLiteral("texttop"), TextTop->text()));
    TextSpasi->setText(ReadSetting(section, QStringLiteral("textspasi"), TextSpasi->text()));
}

void CardPrintControls::filterNumberKeys(std::initializer_list<QLineEdit *> boxes, QWidget *owner)
{
    auto *filter = new NumberKeyFilter(owner);
    for (QLineEdit *box : boxes)
        box->installEventFilter(filter);
}

std::shared_ptr<DaftarMhs> studentListFrom(const QList<Student> &students)
{
    auto list = std::make_shared<DaftarMhs>();
    int key = 0;
    for (const Student &student : students)
        list->Add(QString::number(++key), mahasiswa::from(student));
    return list;
}
