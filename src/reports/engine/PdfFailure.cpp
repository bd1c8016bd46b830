/*
 * Builds a PdfFailure from the device on which a step failed, then turns it into the Indonesian
 * text shown to the user. A system errno, when one was recorded, takes the place of the step's own
 * message.
 */
#include "reports/engine/PdfFailure.h"

#include "platform/SystemFile.h"
#include "platform/SystemReason.h"

namespace reports {

PdfFailure PdfFailure::of(Step step, const QIODevice &device)
{
    PdfFailure failure;
    failure.step = step;
    // Only a SystemFile keeps an errno. Any other device leaves error at 0, so reason() falls back
    // to the step's text.
    if (const auto *file = dynamic_cast<const SystemFile *>(&device))
        failure.error = file->systemError();
    return failure;
}

QString PdfFailure::reason() const
{
    // A nonzero errno wins over the step. For example, a Write with a disk-full errno reads as the
    // system's reason, not as the generic write message.
    if (error != 0)
        return SystemReason::fromErrno(error);
    switch (step) {
    case Step::None: break;
    case Step::NotWhole: return QStringLiteral("sebagian kartu tidak dapat dibuat");
    case Step::Start: return QStringLiteral("PDF tidak dapat dimulai");
    // page is 0-based, so page 0 reads as "halaman 1".
    case Step::NewPage: return QStringLiteral("halaman %1 PDF tidak dapat dimulai").arg(page + 1);
    case Step::Unreadable:
        return QStringLiteral("kartu pada halaman %1 tidak dapat dibaca kembali dari berkas sementara").arg(page + 1);
    case Step::Finish: return QStringLiteral("PDF tidak dapat diselesaikan");
    case Step::Stopped: return QStringLiteral("dihentikan");
    case Step::Write: return QStringLiteral("data PDF tidak dapat ditulis");
    case Step::Read: return QStringLiteral("PDF sementara tidak dapat dibaca kembali");
    case Step::Layout: return QStringLiteral("susunan PDF sementara tidak seperti yang diharapkan");
    case Step::ReadBack: return QStringLiteral("PDF yang ditulis tidak utuh ketika dibaca kembali dari file");
    }
    // Step::None reaches here and yields an empty string.
    return QString();
}

} // namespace reports
