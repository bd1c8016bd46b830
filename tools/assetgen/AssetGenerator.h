#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class GeneratedFiles;

// Lays out the program folder: the database, the default pictures, the card
// background samples, the user guide and the empty folders the program
// expects. A file someone changed after it was generated is never overwritten.
class AssetGenerator
{
public:
    struct Options
    {
        QString programDir;
        QString schemaFile;
        QString guideFile;
        QString recordFile; // where the generator remembers what it wrote
    };

    explicit AssetGenerator(Options options);

    // False when something could not be made; notes() then says what.
    bool run();
    QStringList notes() const { return m_notes; }

    // The program folder's relative paths of every file run() produces.
    static QStringList generatedFiles();

private:
    bool writeFile(GeneratedFiles &record, const QString &relative, const QByteArray &bytes);

    Options m_options;
    QStringList m_notes;
};
