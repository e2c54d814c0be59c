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
    installOcrEngine();
    const OcrReadOutcome outcome = readWithFacade(*request);
    switch (outcome.status) {
    case OcrReadOutcome::Read:
        out << outcome.text << (outcome.text.endsWith(u'\n') ? "" : "\n");
        return 0;
    case OcrReadOutcome::NothingRead:
        err << "ocr_read: " << outcome.text << "\n";
        return 1;
    case OcrReadOutcome::Failed:
        break;
    }
    err << "ocr_read: " << outcome.text << "\n";
    return 2;
}
