#pragma once

#include <QString>

class QIODevice;

namespace reports {

// Why a PDF was not written, kept as codes (the step, the page, the system's
// errno); the words the user reads are made from them once, by reason().
struct PdfFailure
{
    enum class Step {
        None,
        NotWhole,   // cards of the document could not be made (Document::failuresText())
        Start,      // the PDF writer could not begin
        NewPage,    // the page `page` could not be begun
        Unreadable, // a card of the page `page` could not be read back from its scratch file
        Finish,     // the PDF writer could not end
        Stopped,    // the one who asked for it stopped it
        Write,      // a write failed
        Read,       // reading the drawn PDF back failed
        Layout,     // the drawn PDF is not laid out as the copy expects
        ReadBack,   // the PDF read back from its file is not whole (short, or without its end)
    };
    Step step = Step::None;
    int page = -1; // 0-based
    int error = 0; // the errno, when the system said why

    // A failure at `step` on `device`, with the device's errno when it keeps one.
    static PdfFailure of(Step step, const QIODevice &device);

    // In Indonesian: "Disk penuh (No space left on device)", "PDF tidak dapat diselesaikan".
    QString reason() const;
};

} // namespace reports
