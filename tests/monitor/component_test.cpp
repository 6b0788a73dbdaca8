// The serial port component on its own: settings refused while open, opening failures, writes
// on a closed port, and the PIN rule of the monitor object.
#include "monitor_link.h"
#include "raised_by.h"

#include <windows.h>

#include "cl_controls.h"
#include "cl_except.h"
#include "comthread.h"

namespace {

class SerialComponent : public ::testing::Test {
protected:
    void TearDown() override { TObject::Free(com); }
    TAdvancedCom* com = new TAdvancedCom(nullptr);
};

DCB PortState(void* port) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    EXPECT_TRUE(GetCommState(port, &dcb));
    return dcb;
}

// The values the constructor sets, as the component's documentation lists them.
TEST_F(SerialComponent, DefaultsAndClosedPortBehaviour) {
    EXPECT_EQ(com->BufSize(), 254u);
    EXPECT_EQ(com->Baud(), 9600u);
    EXPECT_EQ(com->DataBits(), 8u);
    EXPECT_EQ(com->Parity(), none);
    EXPECT_EQ(com->StopBits(), s1);
    EXPECT_EQ(com->Port(), 1u);
    EXPECT_EQ(com->PacketSize(), 80u);
    EXPECT_EQ(com->Timeout(), 100u);
    EXPECT_EQ(com->DtrControl(), dtrEnable);
    EXPECT_EQ(com->RtsControl(), rtsEnable);
    EXPECT_EQ(com->PortHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(com->ComThread, nullptr);
    EXPECT_EQ(com->PortDialog, nullptr);
    EXPECT_FALSE(com->Initialized());
    EXPECT_EQ(com->GetPacketSize(), 0xFFFFFFFFu);
    com->Write("abc");
    EXPECT_EQ(com->ErrorText(), AnsiString("Com not initialized."));
    EXPECT_EQ(RaisedBy([&] { com->SetDtr(true); }), std::string("Initialize port before setting DTR"));
    EXPECT_EQ(RaisedBy([&] { com->SetRts(true); }), std::string("Set Serial port before Starting"));
}

// Closing keeps the flag of the last opening; a write on the closed port clears it.
TEST_F(SerialComponent, AWriteAfterTheCloseClearsInitialized) {
    com->SetPortA(5);
    com->ComInit();
    ASSERT_TRUE(com->Open());
    com->ComClose();
    EXPECT_TRUE(com->Initialized());
    com->Write("abc");
    EXPECT_FALSE(com->Initialized());
    EXPECT_EQ(com->ErrorText(), AnsiString("Com not initialized."));
}

// The opening writes the line settings into the device control block and makes a read return
// within about a millisecond; a new speed reaches the open port at once. (The test line is a
// pseudo-terminal, which keeps the speed and the stop bits but always reports eight data bits,
// no parity and the same DTR and RTS control modes.)
TEST_F(SerialComponent, OpeningAppliesTheLineSettingsAndTheReadTimeouts) {
    com->SetPortA(5);
    com->SetBaud(19200);
    com->SetStopBits(s2);
    com->ComInit();
    ASSERT_TRUE(com->Open());
    DCB dcb = PortState(com->PortHandle());
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_EQ(dcb.fNull, 0u);
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(com->PortHandle(), &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 1u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);

    com->SetBaud(57600);
    EXPECT_EQ(PortState(com->PortHandle()).BaudRate, 57600u);
    EXPECT_EQ(com->Baud(), 57600u);
}

// Ports above 9 have no plain DOS name: they are opened through the device namespace.
TEST_F(SerialComponent, PortsAboveNineOpen) {
    EXPECT_TRUE(com->TryPort(11));
    com->SetPortA(11);
    com->ComInit();
    EXPECT_TRUE(com->Open());
    EXPECT_EQ(com->Port(), 11u);
}

// The packet length set on an open port goes to the reader; a closed port only stores it.
TEST_F(SerialComponent, PacketSizeReachesTheReaderWhileOpen) {
    com->SetPacketSize(40);
    EXPECT_EQ(com->PacketSize(), 40u);
    EXPECT_EQ(com->GetPacketSize(), 0xFFFFFFFFu);
    com->SetPortA(5);
    com->ComInit();
    ASSERT_TRUE(com->Open());
    EXPECT_EQ(com->GetPacketSize(), 254u) << "the reader starts from the buffer size";
    com->SetPacketSize(64);
    EXPECT_EQ(com->GetPacketSize(), 64u);
    EXPECT_EQ(com->PacketSize(), 64u);
}

// Purging needs an open port and reports the system's result.
TEST_F(SerialComponent, PurgeReportsWhetherThePortCouldBePurged) {
    EXPECT_FALSE(com->Purge());
    EXPECT_TRUE(com->TryPort(5));
    EXPECT_TRUE(com->TryPort("COM5"));
    com->SetPortA(5);
    com->ComInit();
    ASSERT_TRUE(com->Open());
    EXPECT_TRUE(com->Purge());
}

// The wait blocks for the whole time by the tick count and leaves posted messages queued.
TEST_F(SerialComponent, WaitForBlocksWithoutDispatchingMessages) {
    bool dispatched = false;
    HWND window = nullptr;
    window = AllocateHWnd([&](TMessage& message) {
        if (message.Msg == WM_APP + 7)
            dispatched = true;
        else
            message.Result = DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
    });
    PostMessageA(window, WM_APP + 7, 0, 0);
    const DWORD start = GetTickCount();
    com->WaitFor(300);
    EXPECT_GE(GetTickCount() - start, 300u);
    EXPECT_FALSE(dispatched);
    MSG queued;
    EXPECT_TRUE(PeekMessageA(&queued, window, WM_APP + 7, WM_APP + 7, PM_NOREMOVE));
    DeallocateHWnd(window);
}

TEST_F(SerialComponent, StopBitRuleHoldsEvenWhileClosed) {
    com->SetDataBits(5);
    com->SetStopBits(s1_5);
    const std::string text = "1.5 Stop Bits with 6,7, or 8 Data Bits is an invalid combination";
    EXPECT_EQ(RaisedBy([&] { com->SetDataBits(6); }), text);
    com->SetStopBits(s1);
    com->SetDataBits(8);
    EXPECT_EQ(RaisedBy([&] { com->SetStopBits(s1_5); }), text);
}

// A failed opening clears the flag of the one before and leaves the port closed with port 0.
TEST_F(SerialComponent, MissingPortLeavesItClosedWithPortZero) {
    com->SetPortA(5);
    com->ComInit();
    ASSERT_TRUE(com->Initialized());
    com->ComClose();
    com->SetPortA(42);
    com->ComInit();
    EXPECT_FALSE(com->Open());
    EXPECT_EQ(com->Port(), 0u);
    EXPECT_FALSE(com->Initialized());
    EXPECT_FALSE(com->TryPort(42));
}

TEST_F(SerialComponent, OpenPortRefusesLineSettingsButTakesTheBaudRate) {
    com->SetPortA(5);
    com->SetDtrControl(dtrDisable);
    com->SetRtsControl(rtsDisable);
    com->ComInit();
    ASSERT_TRUE(com->Open());
    EXPECT_NE(ReceiveDataEvent, nullptr);
    EXPECT_EQ(com->GetPacketSize(), 254u);
    com->SetBaud(57600);
    EXPECT_EQ(com->Baud(), 57600u);
    const std::pair<std::function<void()>, const char*> refusals[] = {
        {[&] { com->SetBufSize(100); }, "Buffer can only be resized before ComInit()!"},
        {[&] { com->SetDataBits(7); }, "Data bits can only be set before ComInit()!"},
        {[&] { com->SetParity(even); }, "Parity can only be set before ComInit()!"},
        {[&] { com->SetStopBits(s2); }, "Stop bits can only be set before ComInit()!"},
        {[&] { com->SetPortA(7); }, "Port can only be set before ComInit()!"},
        {[&] { com->SetTimeout(5); }, "Timeout can only be set before ComInit()!"},
        {[&] { com->SetDtrControl(dtrEnable); }, "Dtr control can only be set before ComInit()!"},
        {[&] { com->SetRtsControl(rtsEnable); }, "Rts control can only be set before ComInit()!"},
    };
    for (const auto& [setter, text] : refusals) EXPECT_EQ(RaisedBy(setter), std::string(text));
    EXPECT_EQ(com->Port(), 5u);
    com->ComClose();
    EXPECT_FALSE(com->Open());
    EXPECT_EQ(ReceiveDataEvent, nullptr);
    com->SetPortA(7);
    EXPECT_EQ(com->Port(), 7u);
}

TEST(MonitorObject, PinRuleAndNoticeTexts) {
    TRadon* radon = new TRadon(nullptr);
    radon->SetPin("1234");
    EXPECT_EQ(radon->GetPin(), AnsiString("1234"));
    const AnsiString length = "Invalid Pin value : Must contain 4 digits between 1-4";
    const AnsiString digits = "Invalid Pin value : Are all digits between 1-4?\nIs pin 4 digits long>";
    const std::pair<const char*, AnsiString> refused[] = {
        {"1235", digits}, {"0123", digits}, {"123", length}, {"12341", length}};
    for (const auto& [pin, text] : refused) {
        try {
            radon->SetPin(pin);
            ADD_FAILURE() << pin;
        } catch (const QMCRadonDataError& e) {
            EXPECT_EQ(e.GetText(), text) << pin;
        }
    }
    EXPECT_EQ(radon->GetPin(), AnsiString("1234"));
    EXPECT_EQ(radon->Errors[31], AnsiString("Test Delay Notice: Test delay timer overflowed."));
    EXPECT_EQ(radon->CF1, 0.0f);
    int month = 0, day = 0;
    radon->Julian2Gregorian(2008, 60, month, day);
    EXPECT_EQ(month, 2);
    EXPECT_EQ(day, 29);
    TObject::Free(radon);
}

// The text functions read their own index of the record; padding fills the out text.
TEST(MonitorObject, TextFunctionsOfTheRecord) {
    TRadon* radon = new TRadon(nullptr);
    radon->DurationIndex = 3;
    radon->IntervalIndex = 8;
    radon->DelayIndex = 1;
    radon->UnitsIndex = 0;
    EXPECT_EQ(radon->DurationIndex2String(), AnsiString("36.0"));
    EXPECT_EQ(radon->IntervalIndex2String(), AnsiString("0.5"));
    EXPECT_EQ(radon->DelayIndex2String(), AnsiString("12.0"));
    EXPECT_EQ(radon->UnitsIndex2String(), AnsiString("Bq/m3"));
    radon->UnitsIndex = 2;
    EXPECT_EQ(radon->UnitsIndex2String(), AnsiString("pCi/l"));
    EXPECT_EQ(radon->Flags2String(0x10), AnsiString("M"));
    EXPECT_EQ(radon->Flags2String(0x11), AnsiString(" "));
    AnsiString padded = "old";
    radon->PadString("abc", padded, 10);
    EXPECT_EQ(padded, AnsiString("abc       "));
    radon->PadString("abcdefghijklmnopqrstuvwxy", padded, 20);
    EXPECT_EQ(padded, AnsiString("abcdefghijklmnopqrst"));
    int month = 4, day = 5;
    radon->Julian2Gregorian(2009, 366, month, day);
    EXPECT_EQ(month, 4);
    EXPECT_EQ(day, 5);
    radon->Julian2Gregorian(2009, 60, month, day);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 1);
    TObject::Free(radon);
}

// The demonstration record replaces a retrieved test's header, identity and readings.
TEST(MonitorObject, DemonstrationRecord) {
    TRadon* radon = new TRadon(nullptr);
    radon->NumMeasurements = 50;
    radon->StartYear = 2009, radon->StartDayOfYear = 60, radon->StartHour = 10, radon->StartSeconds = 5;
    radon->HeaderWord1 = radon->HeaderWord2 = 7;
    radon->Command112Value = 0x5A;
    radon->ErrorCodes[2] = 0x80;
    radon->Command39Value[1] = 9;
    radon->Measurements[719].Flags = 0x10;
    radon->Measurements[719].Time = 40000.5;
    radon->Initialize();

    EXPECT_EQ(radon->NumMeasurements, 0);
    EXPECT_EQ(radon->StartYear + radon->StartDayOfYear + radon->StartHour + radon->StartSeconds, 0);
    EXPECT_EQ(radon->HeaderWord1 | radon->HeaderWord2, 0u);
    EXPECT_EQ(radon->Command112Value, 0);
    EXPECT_EQ(radon->ErrorCodes[2], 0);
    EXPECT_EQ(radon->ModelNumber, AnsiString("6916"));
    EXPECT_EQ(radon->SerialNumber, AnsiString("0123456789"));
    EXPECT_EQ(radon->CalibrationDate, AnsiString("07/31/1970"));
    EXPECT_EQ(radon->CF1, 2.7f);
    EXPECT_EQ(radon->CF2, 2.7f);
    EXPECT_EQ(radon->HumiditySlope, 0.0377f);
    EXPECT_EQ(radon->HumidityF0, 15373.0f);
    EXPECT_EQ(radon->Command39Value[1], 0);
    EXPECT_EQ(radon->FirmwareVersion, 100);
    EXPECT_EQ(radon->CompanyName, AnsiString("Company Name                  "));
    for (const AnsiString* text : {&radon->Address1, &radon->Address2, &radon->City, &radon->State,
                                   &radon->LicenseNumber})
        EXPECT_EQ(*text, AnsiString("None"));
    EXPECT_EQ(radon->Zip, AnsiString("0000"));
    EXPECT_FALSE(radon->PhoneNumber.IsEmpty());
    EXPECT_EQ(radon->Pin, AnsiString("3142"));
    EXPECT_EQ(radon->UnitsIndex, 0u);
    EXPECT_EQ(radon->DelayIndex, 0u);
    EXPECT_EQ(radon->IntervalIndex, 1u);
    EXPECT_EQ(radon->DurationIndex, 2u);
    for (int k : {0, 1, 719}) {
        const TMeasurement& m = radon->Measurements[k];
        EXPECT_EQ(m.RecordNumber, 0xFFFF) << k;
        EXPECT_EQ(m.Alpha0Counts, 0xFFFF) << k;
        EXPECT_EQ(m.Alpha1Counts, 0xFFFF) << k;
        EXPECT_EQ(m.Temperature, -1.0f) << k;
        EXPECT_EQ(m.Pressure, -1.0f) << k;
        EXPECT_EQ(m.Humidity, -1.0f) << k;
        EXPECT_EQ(m.Flags, 0) << k;
        EXPECT_EQ(m.Time, 0.0) << k;
    }
    TObject::Free(radon);
}

TEST(MonitorObject, ComInitOnAMissingPortTellsTheCaller) {
    TRadon* radon = new TRadon(nullptr);
    radon->SetPortA(42);
    EXPECT_EQ(RaisedBy([&] { radon->ComInit(); }), std::string("Set Serial port before Starting"));
    TObject::Free(radon);
}

// A line has no speed of 0 (a write's time-out is the time its bytes take at the speed): it is
// refused like any speed the port does not take, open or closed, and the speed stays.
TEST_F(SerialComponent, ASpeedOfZeroIsRefused) {
    const std::string refusal = "Baud rate cannot be set!";
    EXPECT_EQ(RaisedBy([&] { com->SetBaud(0); }), refusal);
    EXPECT_EQ(com->Baud(), 9600u);
    com->SetPortA(5);
    com->ComInit();
    ASSERT_TRUE(com->Open());
    EXPECT_EQ(RaisedBy([&] { com->SetBaud(0); }), refusal);
    EXPECT_EQ(com->Baud(), 9600u);
    EXPECT_EQ(PortState(com->PortHandle()).BaudRate, 9600u);
}

}  // namespace

namespace {

// True when the addresses rise in the order given.
bool InRisingOrder(std::initializer_list<const void*> fields) {
    const char* previous = nullptr;
    for (const void* field : fields) {
        const char* at = static_cast<const char*>(field);
        if (previous && at <= previous) return false;
        previous = at;
    }
    return true;
}

// The serial component's and the monitor object's fields lie in the order they are documented
// in (the component's private ones are reached through the one accessor that returns a field).
TEST(FieldOrder, TheComponentAndTheMonitorObjectDeclareTheirFieldsInTheirOrder) {
    TRadon* radon = new TRadon(nullptr);
    const TAdvancedCom& com = *radon;
    EXPECT_TRUE(InRisingOrder({&com.ErrorText(), &com.ComThread, &com.PortDialog,
                               &com.OnFindPort, &com.OnPacketReceived, &com.OnStatusChanged}));
    const TRadon& r = *radon;
    EXPECT_TRUE(InRisingOrder(
        {&r.Pin, &r.PacketBuffer, &r.AwaitingStatus, &r.ResendCount, &r.Status,
         &r.Command149Value, &r.Command69Values, &r.NumMeasurements, &r.StartYear,
         &r.StartDayOfYear, &r.StartHour, &r.StartSeconds, &r.StartTime, &r.SystemTime,
         &r.HeaderWord1, &r.HeaderWord2, &r.Command112Value, &r.ErrorCodes, &r.Errors,
         &r.ModelNumber, &r.SerialNumber, &r.CalibrationDate, &r.CF1, &r.CF2, &r.HumiditySlope,
         &r.HumidityF0, &r.Command39Value, &r.FirmwareVersion, &r.CompanyName, &r.Address1,
         &r.Address2, &r.City, &r.State, &r.Zip, &r.PhoneNumber, &r.LicenseNumber,
         &r.UnitsIndex, &r.DelayIndex, &r.IntervalIndex, &r.DurationIndex, &r.Command117Value,
         &r.BatteryVoltage, &r.Measurements, &r.Command96Value, &r.Command97Value,
         &r.Command98Value, &r.DefaultTestDate}));
    const TMeasurement& m = r.Measurements[0];
    EXPECT_TRUE(InRisingOrder({&m.RecordNumber, &m.Alpha0Counts, &m.Alpha1Counts,
                               &m.Temperature, &m.Pressure, &m.Humidity, &m.Flags, &m.Time}));
    TObject::Free(radon);
}

}  // namespace
