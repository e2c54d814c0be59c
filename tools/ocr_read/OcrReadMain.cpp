// ocr_read: reads an image file through the OCR facade and prints the text.

#include "ocr/interface/OcrEngineSetup.h"
#include "tools/ocr_read/OcrRead.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const auto request = parseOcrReadArguments(application.arguments().mid(1), &error);
    if (!request) {
        err << "ocr_read: " << error << "\n" << ocrReadUsage();
        return 2;
    }
    // Installed before either branch, because both the list and the reading ask which recognisers
    // stand behind the languages.
    installOcrEngine();
    if (request->listLanguages) {
        for (const ReadableLanguage& language : readableLanguages())
            out << language.name << " " << language.code << "\n";
        return 0;
    }
    const OcrReadOutcome outcome = readAsAsked(*request);
    if (outcome.status == OcrReadOutcome::Read) {
        // Page text already ends in a newline, so one is added only where it is absent.
        out << outcome.text << (outcome.text.endsWith(u'\n') ? "" : "\n");
        return 0;
    }
    err << "ocr_read: " << outcome.text << "\n";
    // The reason goes to stderr, which keeps stdout for text alone; Failed falls to the default
    // and shares status 2 with bad arguments.
    switch (outcome.status) {
    case OcrReadOutcome::NothingRead:
        return 1;
    case OcrReadOutcome::NotReadYet:
        return 3;
    default:
        return 2;
    }
}
