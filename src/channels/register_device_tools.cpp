// The lamps, the RAM test, the clock and the device's program: their
// builders and decoders fill the channel services' placeholders, and their
// buttons and the date picker are wired.
#include "channels/channels.h"
#include "channels/device_tools.h"

namespace qmx::channels {

void registerDeviceTools(Channels& c) {
    DeviceTools& t = c.tools();
    ChannelProcedures& p = c.procs;
    p.SetLightState = [&t] { t.SetLightState(); };
    p.StoreLightState = [&t] { return t.StoreLightState(); };
    p.CheckLight = [&t] { t.CheckLight(); };
    p.CheckRAM = [&t] { t.CheckRAM(); };
    p.DistributeRAMCheck = [&t] { t.DistributeRAMCheck(); };
    p.WriteClock_S = [&t] { t.WriteClock_S(); };
    p.WriteClock_E = [&t] { t.WriteClock_E(); };
    p.WriteWeekDay_E = [&t] { t.WriteWeekDay_E(); };
    p.RunStop = [&t] { t.RunStop(); };
    p.ClearCode = [&t] { t.ClearCode(); };

    auto& f = c.panel();
    f.LightState.wire(&ui::CommandButton::onClick, [&t](int i) { t.LightState_Click(i); });
    f.cmdCheckLight.onClick = [&t] { t.cmdCheckLight_Click(); };
    f.cmdStopCheck.onClick = [&t] { t.cmdStopCheck_Click(); };
    f.bt_CheckRAM.onClick = [&t] { t.bt_CheckRAM_Click(); };
    f.cmdReclock.onClick = [&t] { t.cmdReclock_Click(); };
    f.cmdWrclock.onClick = [&t] { t.cmdWrclock_Click(); };
    f.cmdNowclock.onClick = [&t] { t.cmdNowclock_Click(); };
    f.clkDate.onChange = [&t] { t.clkDate_Change(); };
    f.bt_RunStop.onClick = [&t] { t.bt_RunStop_Click(); };
    f.cmdClearCode.onClick = [&t] { t.cmdClearCode_Click(); };
}

}  // namespace qmx::channels
