// The settings file beside the program (its name with the extension ".INI"): the monitor's
// port and the report preferences, each read or written straight through the profile calls.
#pragma once

#include <vector>

#include "cl_settings.h"

class TRadonMainForm;

// The report preferences as the settings file holds them, with the defaults of a missing file.
struct TPrintSettings {
    AnsiString InspectorName;
    bool PrintAtomosphericConditions = true;
    bool PrintWind = true;
    bool PrintMonitorLocation = true;
    bool PrintStructureType = true;
    bool PrintYearBuilt = true;
    bool PrintSQFT = true;
    bool PrintOverallAverage = true;
    bool CreateCoverPage = false;
    bool PrintEPAAverage = true;
    bool PrintRiskInformation = false;
    bool PrintUnderstandingResults = false;
    bool PrintSignatureOnFirstPage = false;
    bool DisplayDataOnChart = true;
    AnsiString DigitalSignature;
    AnsiString HeaderImage;
    float LetterHeadSpace = 0.0f;
    double ActionLevel = 4.0;
    int HeaderImageAlignment = 1;
    double PrintFactor = 6.5;
};

// What the preferences window writes: its controls' values, the two floats still as the texts
// of their edits. A number that the user left as it was goes back as the file's own text
// (Kept...; empty where there is none): written anew, it would lose what the edit's two
// decimals or the fifteen digits of a written number do not show.
struct TPrintSettingsEntry {
    TPrintSettings Flags;
    AnsiString LetterHeadSpaceText;
    AnsiString ActionLevelText;
    AnsiString KeptLetterHeadSpace;
    AnsiString KeptActionLevel;
    AnsiString KeptPrintFactor;
};

// A value of the settings file that the program cannot use, and what it does in its place.
struct TUnusableSetting {
    AnsiString Section, Key, Text, Instead;
};

// What a reading of the preferences found besides their values: the texts of the three numbers
// as the file holds them, and the values it could not use.
struct TPrintSettingsFindings {
    AnsiString LetterHeadSpaceText;
    AnsiString ActionLevelText;
    AnsiString PrintFactorText;
    std::vector<TUnusableSetting> Unusable;
};

// The longest text a settings key holds: the profile functions carry every text as a counted
// string of 16-bit characters, at most 32767 of them with the closing zero.
constexpr int MaxSettingLength = 32766;

// The largest letter-head space that the preferences window takes, in inches.
constexpr double MaxLetterHeadSpace = 2;

// The program's file name with its extension replaced by ".INI".
AnsiString SettingsFileName();

int ReadPort(TCustomIniFile& ini);
void WritePort(TCustomIniFile& ini, int port);
// Reads every preference key in the file's reading order. Every number that converts reads as
// it stands, so that a value entered by hand survives; where the report cannot use one, it says
// so when it draws. A value that does not read as its type (or a letter-head space beyond the
// range of its 32-bit float) gives the default, and a letter-head space below 0 is kept though
// the report leaves none; each of them is listed in `findings`, an empty value is not.
TPrintSettings ReadPrintSettings(TCustomIniFile& ini, TPrintSettingsFindings* findings = nullptr);
// The user's message on values the program cannot use, naming the file, section and key.
AnsiString UnusableSettingsText(const AnsiString& fileName,
                                const std::vector<TUnusableSetting>& unusable);
// Writes every preference key in the window's writing order. The two float texts are converted
// and the texts measured first (EConvertError for a text that is no number, EIniFileException
// for one longer than a key holds), so a bad entry writes nothing.
void WritePrintSettings(TCustomIniFile& ini, const TPrintSettingsEntry& entry);

// The monitor's port from the settings file (default 1), handed to the monitor object.
void ReadPortSetting(TRadonMainForm* mainForm);
// The monitor object's current port, written to the settings file.
void WritePortSetting();
