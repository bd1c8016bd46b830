#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Import Foto": copies the signature pictures (GIF files named after each
// student's first card field) from a chosen folder into the program's ttd/
// folder, through SignatureImport.
class Formttd : public QDialog
{
    Q_OBJECT
public:
    explicit Formttd(QWidget *owner = nullptr);

    // The caption of the first student field as the card designer shows it. By
    // default the stored caption (card text `Label5`); the designer may install
    // its own source. nullptr restores the default.
    static void setFieldCaptionSource(std::function<QString()> source);

private:
    void buildControls();
    void Form_Load();

    void cmdopen_Click();
    void cmdimport_Click();
    void Cmdtutup_Click();

    QLineEdit *m_Text1 = nullptr;
    QLabel *m_Label3 = nullptr;
};
