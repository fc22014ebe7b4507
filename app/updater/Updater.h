#pragma once
// The update form: compares the running program's build with the one on the update server,
// downloads a newer program file, checks it and puts it in place of the running one.
#include "ui/Ui.h"

class TUpdateI : public TForm {
public:
    using TForm::TForm;

    TCGauge* CGauge1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TEdit* Edit1 = nullptr;  // the address of the new program file

    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);

    // Whether the server has a newer build; set by CheckForUpdate.
    bool UpdateAvailable = false;
    // The server's version text as last fetched.
    String RemoteVersion;
    // Whether the last check got a version text from the server at all: false when the server
    // could not be reached, did not answer in time, or answered with an error status, without a
    // length or with nothing.
    bool RemoteVersionFetched = false;

    void CheckForUpdate();
    void FetchRemoteVersion();

protected:
    void CreateComponents() override;

private:
    bool InstallUpdate();
    bool Download(void* request, const String& fileName);
    bool IsTheAnnouncedNewerBuild(const String& download) const;
    void ShowProgress(int64_t bytesWritten);
};

extern TUpdateI* UpdateI;

// The "FileVersion" of a program file's version resource (the running program's when no file of
// that name exists); empty when it has none.
String ReadFileVersion(const String& fileName);
// The text stored at path + "\" + name in a loaded version-information block; empty when there is none.
String QueryVersionValue(const void* block, const String& path, const String& name);
