// The raw-data text of the shown test: copied to the clipboard or written into a text file.
#include "QMCAbout.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "RawDataText.h"
#include "cl_clipboard.h"

AnsiString TRadonMainForm::BuildRawDataText(bool convert) {
    return RawDataText(*Monitor, convert, ProductVersionText());
}

void TRadonMainForm::CopyDatamnuClick(TObject*) {
    if (Monitor->CF1 != 0) PutOnClipboard(BuildRawDataText(true), "", "The raw data");
}

void TRadonMainForm::WriteRawDatasubmnuClick(TObject*) {
    if (Monitor->CF1 == 0) {
        Application->MessageBox("There is no data to write in a file", "Message", MB_OK);
        return;
    }
    const AnsiString fileName = ChooseTextFileToSave(rawDataFileName_);
    if (fileName.IsEmpty()) return;
    // The file comes first: a clipboard that another program holds open must not cost the
    // user the file.
    const AnsiString text = BuildRawDataText(true);
    if (WriteTextFile(fileName, WithCrLf(text)))
        PutOnClipboard(text, "The raw data was written to " + fileName, "it");
}

bool TRadonMainForm::PutOnClipboard(const AnsiString& text, const AnsiString& done,
                                    const AnsiString& what) {
    try {
        Clipboard()->SetAsText(text);
        return true;
    } catch (const Exception& error) {
        const AnsiString notOnIt = what + " could not be put on the clipboard (" +
                                   error.Message() + "); another program may be holding it open.";
        Application->MessageBox(done.IsEmpty() ? notOnIt : done + ", but " + notOnIt, "Warning",
                                MB_OK | MB_ICONWARNING);
        return false;
    }
}

AnsiString TRadonMainForm::ProductVersionText() {
    return QMCAboutComponent->AboutBox()->Version->Caption();
}
