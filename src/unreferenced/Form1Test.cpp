/*
 * Shows the test window whose one button posts the fixed contact record and reports the outcome in
 * message boxes. The time-out is one file-wide value shared by every window and set through
 * setTimeoutMs. BusyCursor keeps the wait cursor on the window from just before the post until
 * Command1_Click returns.
 */
#include "unreferenced/Form1Test.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "unreferenced/ContactPost.h"

#include <QPushButton>

namespace {
int timeoutMs = ContactPost::defaultTimeoutMs;

// The hourglass from the request until the last box is closed, on every path.
class BusyCursor
{
public:
    explicit BusyCursor(QWidget *w) : m_w(w) { m_w->setCursor(Qt::WaitCursor); }
    ~BusyCursor() { m_w->unsetCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    QWidget *m_w;
};
} // namespace

void Form1Test::setTimeoutMs(int ms)
{
    // Zero or a negative value restores the default rather than giving an instant time-out.
    timeoutMs = ms > 0 ? ms : ContactPost::defaultTimeoutMs;
}

Form1Test::Form1Test(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("Form1Test"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(Twips::toPixels(6195), Twips::toPixels(4065));
    m_Command1 = new QPushButton(QStringLiteral("Command1"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command1->setGeometry(Twips::toPixels(2040), Twips::toPixels(1560), Twips::toPixels(2415), Twips::toPixels(735));
    connect(m_Command1, &QPushButton::clicked, this, &Form1Test::Command1_Click);
    WindowKeys::serve(this);
}

void Form1Test::Command1_Click()
{
    const QUrl base = ContactPost::configuredBase();
    // No configured address means no request at all, only the warning.
    if (base.isEmpty()) {
        MsgBox(QStringLiteral("Alamat layanan kontak belum diatur (setting.ini, bagian \"%1\", kunci \"%2\"); "
                              "tidak ada yang dikirim")
                   .arg(ContactPost::settingsSection, ContactPost::settingsKey),
               MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), this);
        return;
    }
    const QUrl address = ContactPost::fullAddress(base);
    // Declared after the early return, so the warning box shows no wait cursor; the cursor is
    // reset when the function returns, after the last box.
    BusyCursor busy(this);
    m_Command1->setEnabled(false); // the wait runs events: no second post meanwhile
    const ContactPost::Answer answer = ContactPost::post(address, timeoutMs);
    m_Command1->setEnabled(true);
    // Only 200 counts: an unreached service, a redirect or any other status all end in the single
    // failure box.
    if (answer.reached && answer.status == 200) {
        MsgBox(answer.text, MsgButtons::OKOnly, MsgIcon::None, QString(), this);
        MsgBox(QString::number(answer.status), MsgButtons::OKOnly, MsgIcon::None, QString(), this);
    } else {
        MsgBox(QStringLiteral("gagal input"), MsgButtons::OKOnly, MsgIcon::None, QString(), this);
    }
}
