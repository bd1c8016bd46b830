#pragma once

// Another program that owns the X clipboard (tests/support/clipboard_owner), for the tests run
// on a display of their own, and what it has said so far. It ends with this object (its input
// closed). The program's path is CLIPBOARD_OWNER, which the test program's build defines.
#include "TestMain.h"

#include <QByteArrayList>
#include <QProcess>
#include <QStringList>

class ClipboardOwner
{
public:
    ~ClipboardOwner()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(testmain::kEventWaitMs))
            m_process.kill();
    }
    // Started with those options and offers (TYPE=FILE), once it owns the clipboard.
    [[nodiscard]] bool start(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(CLIPBOARD_OWNER), arguments);
        return m_process.waitForStarted(testmain::kEventWaitMs) && said("ready");
    }
    // Waits until it has said `line` ("asked image/png", "sent image/png").
    [[nodiscard]] bool said(const QByteArray &line)
    {
        return testmain::waitFor([&] {
            while (m_process.canReadLine())
                m_lines.append(m_process.readLine().trimmed());
            return m_lines.contains(line);
        });
    }
    // A held transfer goes on.
    void goOn() { m_process.write("\n"); }

private:
    QProcess m_process;
    QByteArrayList m_lines;
};
