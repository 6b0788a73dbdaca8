// The serial port component and the monitor object in form streams, written from their
// documentation: the line settings compared both ways with what the classes register, every one
// set apart from its default and read back.
#include <gtest/gtest.h>

#include "Radon.h"
#include "cl_except.h"
#include "published_runs.h"
#include "stream_checks.h"

namespace {

// DTR and RTS hold the value last applied to an open port, or, with no port open, the value read
// from a form; the samples are set as a form sets them.
void SetSampleLine(TPersistent* instance, void (TAdvancedCom::*set)(bool)) {
    auto* com = dynamic_cast<TAdvancedCom*>(instance);
    ASSERT_NE(com, nullptr);
    com->IncludeState(csLoading);
    (com->*set)(true);
    com->ExcludeState(csLoading);
}

// Five data bits with one and a half stop bits: the only data bits that allow them.
std::vector<TPublishedProperty> PortRows() {
    return JoinRows({ComponentRows(),
                     {{"PacketSize", pkInteger, "64"},
                      {"Baud", pkInteger, "57600"},
                      {"DataBits", pkInteger, "5"},
                      {"Parity", pkEnum, "even"},
                      {"StopBits", pkEnum, "s1_5"},
                      {"BufSize", pkInteger, "512"},
                      {"Port", pkInteger, "5"},
                      {"Timeout", pkInteger, "250"},
                      {"DtrControl", pkEnum, "dtrDisable"},
                      {"RtsControl", pkEnum, "rtsToggle"},
                      {"Dtr", pkBool, "True",
                       [](TPersistent* com) { SetSampleLine(com, &TAdvancedCom::SetDtr); }},
                      {"Rts", pkBool, "True",
                       [](TPersistent* com) { SetSampleLine(com, &TAdvancedCom::SetRts); }}}});
}

TEST(MonitorPublished, ThePortSettingsComeBackFromAFormStream) {
    ExpectPublishedClassesMatch({{"TAdvancedCom", PortRows()}, {"TRadon", PortRows()}});
}

// A closed port has no reader to count packets: the form keeps the packet size that was set.
TEST(MonitorPublished, AFormKeepsThePacketSizeSetOnAClosedPort) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* com = new TAdvancedCom(form.get());
    com->SetName("Port");
    com->SetPacketSize(64);
    TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
    TComponent* read = copy->FindComponent("Port");
    ASSERT_NE(read, nullptr);
    const TPropertyInfo* packetSize = FindProperty(read, "PacketSize");
    ASSERT_NE(packetSize, nullptr);
    EXPECT_EQ(packetSize->GetOrd(read), 64);
}

// A form holding one serial component "Child" with stop bits and then, when given, data bits.
void WritePortForm(TMemoryStream& stream, const char* stopBits, int dataBits) {
    WriteFormWithChild(stream, "TAdvancedCom", [stopBits, dataBits](TWriter& writer) {
        writer.WritePropName("StopBits");
        writer.WriteIdent(stopBits);
        if (!dataBits) return;
        writer.WritePropName("DataBits");
        writer.WriteInteger(dataBits);
    });
}

// Stop bits read before the data bits that allow them come back; a pair that the setters refuse
// is refused with their text.
TEST(MonitorPublished, DataAndStopBitsAreCheckedAsAPair) {
    const struct {
        const char* stopBits;
        int dataBits;
        const char* error;
    } cases[] = {{"s1_5", 5, ""},
                 {"s2", 7, ""},
                 {"s1_5", 0, "1.5 Stop Bits with 6,7, or 8 Data Bits is an invalid combination"},
                 {"s1_5", 6, "1.5 Stop Bits with 6,7, or 8 Data Bits is an invalid combination"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopBits + std::string(" ") + std::to_string(c.dataBits));
        TMemoryStream stream;
        WritePortForm(stream, c.stopBits, c.dataBits);
        TOwnedPtr<TForm> form(new TForm(nullptr));
        AnsiString error;
        TComponent* read = nullptr;
        try {
            read = ReadChild(stream, form.get());
        } catch (const Exception& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error);
        if (*c.error) continue;
        auto* com = dynamic_cast<TAdvancedCom*>(read);
        ASSERT_NE(com, nullptr);
        EXPECT_EQ(FindProperty(com, "StopBits")->GetText(com), c.stopBits);
        EXPECT_EQ(com->DataBits(), static_cast<uint32_t>(c.dataBits));
    }
}

}  // namespace
