#include "images/production.h"

#include <cstdlib>
#include <utility>

#include "common/text.h"
#include "images/upgrade_chain.h"
#include "link/row_makers.h"

namespace qmx::images {

using common::trimBlanks;

namespace {

constexpr const char* kNotFound = "该设备终调参数未找到,请与研发联系或手动下载终调参数,设备编号:";

}  // namespace

Production::Production(link::Engine& engine, ImagesPanel& panel, ImagesState& state, common::ErrorLog& log,
                       ImageImport& import, Images& images, ImageItemTable& items,
                       const common::SysInfoRecord& sysInfo, Clock localNow)
    : environment([](const char* name) -> const char* { return std::getenv(name); }),
      localNow(std::move(localNow)),
      e_(engine),
      f_(panel),
      st_(state),
      log_(log),
      import_(import),
      images_(images),
      items_(items),
      sysInfo_(sysInfo) {
    registerItems(items);
}

// The number is taken once and kept: a later edit of the serial number box
// does not change under which number the service is asked.
void Production::fillDeviceNo() {
    if (st_.OrderDeviceNo.empty()) st_.OrderDeviceNo = trimBlanks(items_.fact(ItemFact::SerialNumber));
}

bool Production::fetchFinalTest() {
    std::string text;
    bool found = false;
    {
        auto s = images_.productionService();
        found = s->TransferDeviceParameter(st_.OrderDeviceNo, text);
    }
    if (!found) {
        e_.message(kNotFound + st_.OrderDeviceNo);
        return false;
    }
    st_.FinalTestText = std::move(text);
    DownOrder();
    return true;
}

void Production::cmd_DownOAPara_Click() {
    try {
        fillDeviceNo();
        fetchFinalTest();
    } catch (...) {
        e_.message("DownOAPara_Click有错误");
    }
}

void Production::cmd_DownOrderInfo_Click() {
    common::guarded(log_, "cmd_DownOrderInfo_Click(Form1)", [&] {
        fillDeviceNo();
        if (CheckAndDownBin(images_)) DownOrder();
    });
}

void Production::DownParaAndOrder() {
    common::guarded(log_, "DownParaAndOrder(Form1)", common::LogFile::Firmware, [&] { fetchFinalTest(); });
}

void Production::DownOrder() {
    common::guarded(log_, "DownOrder(Form1)", common::LogFile::Firmware, [&] {
        // Final-test parameters of another device must not land on this
        // one: the serial number shown has to be the one asked under.
        const std::string shown = trimBlanks(items_.fact(ItemFact::SerialNumber));
        if (!st_.FinalTestText.empty() && shown != st_.OrderDeviceNo) {
            e_.message("设备序列号" + shown + "与终调参数的设备编号" + st_.OrderDeviceNo + "不符，终调参数未下载");
            return;
        }
        // The order is applied last, so a key both texts carry ends with
        // the order's value.
        if (!st_.FinalTestText.empty()) import_.AnalysisParam(st_.FinalTestText);
        import_.AnalysisParam(st_.OrderText);
        st_.UpgradeState = UPGRADE_USER;
        // The write of an image download, without the mixed zero/full
        // values the order texts do not carry.
        import_.QueueConfigurationWrite(false);
    });
}

void Production::commandLineParsed() { st_.OrderDeviceNoOfCommandLine = st_.OrderDeviceNo; }

void Production::forgetDeviceNo() {
    if (st_.OrderDeviceNo != st_.OrderDeviceNoOfCommandLine) st_.OrderDeviceNo.clear();
}

void Production::hideProductionButtons() {
    f_.cmd_DownOrderInfo.setVisible(false);
    f_.cmd_DownOAPara.setVisible(false);
    f_.Cmd_TransPara.setVisible(false);
}

void Production::resetOrder() {
    st_.OrderEmployee.clear();
    st_.OrderBinFile.clear();
    st_.OrderBinVersion.clear();
    st_.OrderBootVersion.clear();
    st_.OrderDeviceNo.clear();
}

void Production::analyseOrderText() {
    import_.AnalysisParam(st_.OrderText);
    commandLineParsed();
}

void registerProduction(link::Engine& e, Production& p, Images& images) {
    images.parametersDue().subscribe([&p] { p.DownParaAndOrder(); });
    auto& f = p.panel();
    f.cmd_DownOAPara.onClick = [&p] { p.cmd_DownOAPara_Click(); };
    f.cmd_DownOrderInfo.onClick = [&p] { p.cmd_DownOrderInfo_Click(); };
    f.Cmd_TransPara.onClick = [&p] { p.Cmd_TransPara_Click(); };
    e.events.linkStopped.subscribe([&p](link::LinkKind) { p.forgetDeviceNo(); });
    e.events.deviceChoosing.subscribe(
        [&p](const link::DeviceRecord&, const std::string&) { p.forgetDeviceNo(); });
    e.events.deviceSilent.subscribe([&p](link::DeviceSilence) { p.forgetDeviceNo(); });
}

}  // namespace qmx::images
