// The page-number tool.
#include "PlotPageNumTool.h"

#include "ChartRegistry.h"
#include "PlotPublished.h"
#include "Plotconst.h"
#include "Plotproco.h"

AnsiString TPageNumTool::Description() const { return Plotproco::PlotMsg_PageNumber; }

TPageNumTool::TPageNumTool(TComponent* owner) : TAnnotationTool(owner) {
    SetText(Plotconst::PlotMsg_PageOfPages);
}

AnsiString TPageNumTool::GetText() {
    const AnsiString format = Format();
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return format;
    // A format the two integers cannot fill would raise from inside the chart's drawing, where
    // nothing can answer it: the text is then shown as it stands.
    try {
        return ::Format(format, chart->Page(), chart->NumPages());
    } catch (const EConvertError&) {
        return format;
    }
}

bool TPageNumTool::IsFormatStored() const { return Format() != Plotconst::PlotMsg_PageOfPages; }

namespace {

// "Format", written when it differs from the standard text.
const bool pageNumPropertiesRegistered = [] {
    using T = TPageNumTool;
    RegisterProperty(T::StaticClass(),
                     StoredWhen<T>(StringProperty<T>("Format", &T::Format, &T::SetFormat),
                                   [](T* tool) { return tool->IsFormatStored(); }));
    return true;
}();

struct PageNumRegistration {
    PageNumRegistration() {
        const TMetaClass* tools[] = {TPageNumTool::StaticClass()};
        RegisterPlotTools(tools, 0);
        PlotPageNumToolClass = TPageNumTool::StaticClass();
    }
    ~PageNumRegistration() {
        PlotPageNumToolClass = nullptr;
        if (!PlotToolTypes) return;
        const TMetaClass* tools[] = {TPageNumTool::StaticClass()};
        UnRegisterPlotTools(tools, 0);
    }
} pageNumRegistration;
}  // namespace
