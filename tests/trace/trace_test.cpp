// The link's behaviour, recorded: on both links, what the simulated device
// receives and what the main window shows at the link start and read-back,
// the idle poll, the choice of a device, the system-information writes
// (the long block with the MAC address, the short one with the gateway), a
// device that falls silent and the stop. The expected traces are in
// golden/; each was checked against what the tool is meant to do before it
// was taken.
#include "trace_rig.h"

namespace qmx::trace {
namespace {

// What the channel services would have filled in, typed in as a user would,
// so that the write command finds every box it checks.
void fillChannelBoxes(Driver& d) {
    for (int i = 0; i < 8; ++i) {
        d.type("txt_AQjust", i, "0");
        d.type("txt_AIUp", i, "100");
        d.type("txt_AIDown", i, "-100");
        d.choose("ComboType2", i, 0);
    }
}

// The idle poll; the system-information write with the long block; a
// read-back of the device, which now takes the short block, and its write.
void pollAndWriteBothBlocks(Program& p, Recorder& rec, Driver& d, sim::SysRecord& sys) {
    p.loop.runFor(3000);
    rec.checkpoint("idle poll");

    fillChannelBoxes(d);
    d.click("cmdSetPara");
    p.loop.runFor(6000);
    rec.checkpoint("system-information write, long block with the MAC address");

    sys.innerVersion = 0x2000;
    d.click("cmdGetSys");
    p.loop.runFor(8000);
    rec.checkpoint("read-back of a device that takes the short block");
    fillChannelBoxes(d);
    d.click("cmdSetPara");
    p.loop.runFor(8000);
    rec.checkpoint("system-information write, short block with the gateway");
}

TEST(Trace, SerialLink) {
    Program p;
    sim::SimDevice dev(p.loop);
    // A channel of the voltage group: the read-back pushes the mixed
    // zero/full read and the long write its write.
    dev.state().sys.sensorCode[0] = 1;
    p.build(dev.openPty());
    Recorder rec(p.loop, p.dialogs, p.form());
    rec.watch("dev", dev);
    Driver d(p.form());

    p.window->Show();
    p.loop.settle();
    rec.checkpoint("start-up");

    d.click("StartRun");
    p.loop.runFor(6000);
    rec.checkpoint("link start and read-back");
    pollAndWriteBothBlocks(p, rec, d, dev.state().sys);

    for (int c = 0; c < 256; ++c) dev.faults().setSerial(static_cast<std::uint8_t>(c), sim::Fault::drop());
    d.click("cmdGetSys");
    p.loop.runFor(25000);
    rec.checkpoint("silent device");

    d.click("cmdStop");
    p.loop.settle();
    p.loop.runFor(2000);
    rec.checkpoint("stop");

    expectTrace("serial.txt", rec.text());
}

TEST(Trace, NetworkLink) {
    Program p;
    p.build("");
    sim::SimDevice a(p.loop), b(p.loop);
    a.state().sys.sensorCode[0] = 1;
    a.serveUdp({"127.0.0.2", 0});
    b.serveUdp({"127.0.0.4", 0});
    // The service ports are free ones; the system information reports fixed
    // ones so that the window shows the same on every run.
    a.state().sys.udpPort = 50000;
    b.state().sys.udpPort = 50001;
    Recorder rec(p.loop, p.dialogs, p.form());
    rec.watch("a", a);
    rec.watch("b", b);
    Driver d(p.form());

    p.window->Show();
    p.loop.settle();
    rec.checkpoint("start-up");

    d.click("optComm", 1);
    p.loop.settle();
    rec.checkpoint("network link chosen");

    d.click("StartRun");
    p.loop.settle();
    a.startAnnouncements({"127.0.0.1", p.discoveryPort()}, 3000);
    p.loop.settle();
    p.loop.runFor(1000);
    b.startAnnouncements({"127.0.0.1", p.discoveryPort()}, 3000);
    p.loop.settle();
    p.loop.runFor(1000);
    rec.checkpoint("two devices heard");

    d.choose("cmbDevice", -1, 0);
    p.loop.runFor(6000);
    rec.checkpoint("device chosen and read back");
    pollAndWriteBothBlocks(p, rec, d, a.state().sys);

    a.stopAnnouncements();
    p.loop.runFor(25000);
    rec.checkpoint("the chosen device falls silent");
    b.stopAnnouncements();
    p.loop.runFor(25000);
    rec.checkpoint("the only device left falls silent");

    d.click("cmdStop");
    p.loop.settle();
    p.loop.runFor(2000);
    rec.checkpoint("stop");

    expectTrace("network.txt", rec.text());
}

}  // namespace
}  // namespace qmx::trace
