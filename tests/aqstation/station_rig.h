#pragma once
// The program's main window with the AQ station, on the virtual clock: on
// a simulated device (serial over a pseudo-terminal, or UDP on loopback)
// started the way the engineer starts it, and stand-ins for the two
// reference modules on loopback addresses of their own; or on a bare pty
// or a plain UDP peer whose replies the test writes itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form1.h"
#include "aqstation/station.h"
#include "aqstation/jobs_port.h"
#include "link_rig.h"
#include "net_rig.h"
#include "program_rig.h"
#include "platform/udp_socket.h"
#include "sim/ref_modules.h"
#include "sim/sim_device.h"
#include "sim/wire.h"

namespace qmx::aqstation::testing {

using common::Bytes;
using link::testing::fixedTime;
using link::testing::loopbackConfig;
using link::testing::u16;

// Two UDP sockets where the station's reference modules are: 127.0.0.201
// (current) and 127.0.0.202 (voltage), on one port. They only record what
// they receive; a test answers with answerM/answerV.
struct ModuleStandIns {
    explicit ModuleStandIns(platform::EventLoop& loop) : m(loop), v(loop) {
        for (int attempt = 0; attempt < 20 && !v.isOpen(); ++attempt) {
            m.close();
            m.bind(0, "127.0.0.201");
            try {
                v.bind(m.localPort(), "127.0.0.202");
            } catch (const std::exception&) {
            }
        }
        m.setOnDataArrival([this](std::size_t) { take(m, atM, fromM); });
        v.setOnDataArrival([this](std::size_t) { take(v, atV, fromV); });
    }
    std::uint16_t port() const { return m.localPort(); }
    void answerM(const Bytes& d) { answer(m, fromM, d); }
    void answerV(const Bytes& d) { answer(v, fromV, d); }

    platform::UdpSocket m, v;
    std::vector<Bytes> atM, atV;
    platform::Datagram fromM, fromV;

private:
    static void take(platform::UdpSocket& s, std::vector<Bytes>& into, platform::Datagram& from) {
        if (auto d = s.receive()) {
            into.push_back(d->data);
            from = *d;
        }
    }
    static void answer(platform::UdpSocket& s, const platform::Datagram& to, const Bytes& d) {
        s.setRemote(to.address, to.port);
        s.send(d);
    }
};

inline mainwin::Form1Settings moduleSettings() {
    mainwin::Form1Settings s;
    s.RefHostM = "127.0.0.201";
    s.RefHostV = "127.0.0.202";
    return s;
}

// The whole program on the simulated device, started by the engineer's
// own steps; the station opens from its button's procedure.
struct StationProgram : testsupport::ProgramRig {
    app::Form1& w = build(options());
    app::Form1Controls& f = w.controls;
    Station& station = w.station;
    FormAQ& q = w.station.form();

    StationProgram() { w.Show(); }

    static app::Options options() {
        auto o = testsupport::programOptions();
        o.settings = moduleSettings();
        return o;
    }

    void start(bool serial) {
        if (serial) startSerial();
        else startNetwork();
    }

    // Requests the device received since `from` (an index into its log).
    std::vector<sim::LogEntry> requestsSince(std::size_t from) const {
        const auto& l = dev.log();
        return std::vector<sim::LogEntry>(l.begin() + static_cast<long>(std::min(from, l.size())), l.end());
    }
    // The station's own lines of the error log, by tag.
    std::vector<std::string> stationLogTags() const {
        std::vector<std::string> out;
        for (const auto& t : logTags())
            if (t.find("Form_AQ") != std::string::npos) out.push_back(t);
        return out;
    }
};

// The program with stand-ins for the reference modules that the test
// answers itself.
struct StationRig : StationProgram {
    ModuleStandIns modules{loop};
    StationRig() { station.setReferencePort(modules.port()); }
};

// The station open on a started link with its pump stopped: each
// dispatch runs one tick by hand.
struct PumpRig : StationRig {
    explicit PumpRig(bool serial) {
        start(serial);
        station.bt_AQAuto_Click();
        EXPECT_TRUE(runUntil([&] { return st.AQChannel.JobTop == 0 && q.Text1.text() == "读AQ零点满度成功"; }, 5000));
        run(600);
        q.Timer1.setEnabled(false);
        q.Timer2.setEnabled(false);
    }
    // One tick with `job` on top; what the pump's timers say right after it.
    struct Dispatched {
        std::string status;
        bool pumpStopped;
        platform::Millis wait;
    };
    Dispatched dispatch(std::int16_t job, std::int32_t arg = 0) {
        st.AQChannel.clear();
        station.push(job, arg);
        q.Timer1.setEnabled(true);
        station.Timer1_Timer();
        Dispatched d{q.Text1.text(), !q.Timer1.enabled(), q.Timer2.enabled() ? q.Timer2.interval() : 0};
        loop.settle();
        q.Timer1.setEnabled(false);
        q.Timer2.setEnabled(false);
        return d;
    }
};

// The program with the simulated reference modules and fixture over the
// simulated device.
struct VerifyRig : StationProgram {
    sim::RefModules ref{loop, dev.state()};
    VerifyRig() { station.setReferencePort(ref.serve("127.0.0.201", "127.0.0.202", 0)); }

    // The station open on the given link, its opening's reads done, in the
    // given mode, with `type` on record as the output type last set.
    void open(bool serial, int type, bool manual = false) {
        start(serial);
        station.bt_AQAuto_Click();
        ASSERT_TRUE(runUntil([&] { return q.Text1.text() == "读AQ零点满度成功"; }, 5000));
        if (manual) q.AutoManual[1].setValue(true);
        st.AQOutType = static_cast<std::int16_t>(type);
    }
    // The fixture switched and the device's outputs set to one type.
    void setType(std::uint8_t deviceType, std::uint8_t fixtureByte) {
        dev.state().aqType.fill(deviceType);
        ref.fixture.switchByte = fixtureByte;
    }
};

// The station on a window whose link the test answers byte by byte.
struct RawStationRig : link::testing::RawRig {
    Station& station = window.w.station;
    FormAQ& q = window.w.station.form();

    RawStationRig() {
        st.RefHostM = "127.0.0.201";
        st.RefHostV = "127.0.0.202";
    }
};

struct NetStationRig : link::testing::NetRig {
    Station& station = window.w.station;
    FormAQ& q = window.w.station.form();

    NetStationRig() {
        st.RefHostM = "127.0.0.201";
        st.RefHostV = "127.0.0.202";
    }
};

// The parts one after the other.
inline Bytes framed(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The serial frame 55 55 cmd payload crc AA AA, the checksum computed here
// on its own (CRC-16/MODBUS).
using ::qmx::testsupport::frame;

}  // namespace qmx::aqstation::testing
