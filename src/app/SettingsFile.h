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
// of their edits. A value that the user left as it was goes back as the file's own text
// (Kept...; empty where there is none): written anew, a number would lose what the edit's two
// decimals do not show, and an alignment outside the radio group's items would become one.
// A kept text longer than a key holds is written as the program's own form of the value in
// force (`Flags`).
struct TPrintSettingsEntry {
    TPrintSettings Flags;
    AnsiString LetterHeadSpaceText;
    AnsiString ActionLevelText;
    AnsiString KeptLetterHeadSpace;
    AnsiString KeptActionLevel;
    AnsiString KeptHeaderImageAlignment;
    AnsiString KeptPrintFactor;
};

// A value of the settings file that the program cannot use, and what it does in its place.
struct TUnusableSetting {
    AnsiString Section, Key, Text, Instead;
};

// What a reading of the preferences found besides their values: the texts of the three numbers
// and of the alignment as the file holds them, and the values it could not use.
struct TPrintSettingsFindings {
    AnsiString LetterHeadSpaceText;
    AnsiString ActionLevelText;
    AnsiString HeaderImageAlignmentText;
    AnsiString PrintFactorText;
    std::vector<TUnusableSetting> Unusable;
};

// Why the text of a number cannot be used as it stands.
enum class TNumberFault { None, NoNumber, BeyondRange, BelowZero };

// The rules by which the settings file's reader and the preferences window both judge the text
// of a number; `value` gets the number unless the fault is NoNumber. Any finite double does for
// the action level and the picture scale.
TNumberFault JudgeNumber(const AnsiString& text, double& value);
// The letter-head space is held as a 32-bit float: a number beyond that type's range is none
// the program can hold, and one below 0 leaves no room for a letter head. Every number the class
// library reads is judged, one beyond a double's range too (its `value` then infinite).
TNumberFault JudgeLetterHeadSpace(const AnsiString& text, double& value);

// The program's own form of a number: FloatToStr, as the settings file writes numbers, with more
// digits where its fifteen would read back as another number.
AnsiString NumberText(double value);
// The fewest digits that read back as the 32-bit float `value`: "6.6", not the 6.59999990463257
// that its double shows.
AnsiString SingleNumberText(float value);

// The longest text a settings key holds: the profile functions carry every text as a counted
// string of 16-bit characters, at most 32767 of them with the closing zero.
constexpr int MaxSettingLength = 32766;

// The largest letter-head space that the preferences window takes, in inches.
constexpr double MaxLetterHeadSpace = 2;

// The program's file name with its extension replaced by ".INI".
AnsiString SettingsFileName();

// The port (default 1); a text that is no whole number is listed in `unusable`.
int ReadPort(TCustomIniFile& ini, std::vector<TUnusableSetting>* unusable = nullptr);
void WritePort(TCustomIniFile& ini, int port);
// Reads every preference key in the file's reading order. Every number that converts reads as
// it stands, so that a value entered by hand survives; where the report cannot use one, it says
// so when it draws. A value that does not read as its type (or a letter-head space beyond the
// range of its 32-bit float) gives the default, and a letter-head space below 0 is kept though
// the report leaves none, as is an alignment outside 0 to 2, which the report places right;
// each of them is listed in `findings`, an empty value is not.
TPrintSettings ReadPrintSettings(TCustomIniFile& ini, TPrintSettingsFindings* findings = nullptr);
// The user's message on values the program cannot use, naming the file, section and key.
AnsiString UnusableSettingsText(const AnsiString& fileName,
                                const std::vector<TUnusableSetting>& unusable);
// Tells the values of the program's settings file that it cannot use, which would otherwise be
// replaced without a word; each the first time it is read only, as the preferences are read at
// every retrieval and every showing of their window.
void TellUnusableSettings(const std::vector<TUnusableSetting>& unusable);
// Writes every preference key in the window's writing order. The float texts that no kept text
// replaces are converted and the texts measured first (EConvertError for a text that is no
// number, EIniFileException for one longer than a key holds), so a bad entry writes nothing.
// Every number is written in a form that reads back as the number converted or in force.
void WritePrintSettings(TCustomIniFile& ini, const TPrintSettingsEntry& entry);

// The monitor's port from the settings file (default 1), handed to the monitor object; a port
// that is no whole number is told.
void ReadPortSetting(TRadonMainForm* mainForm);
// The monitor object's current port, written to the settings file.
void WritePortSetting();
