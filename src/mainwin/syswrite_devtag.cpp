// DeviceID and PD_Tag: serial commands 21 and 22, the 82-byte block of
// object 10010 over the network.
#include "common/device_constants.h"
#include "common/refused_box.h"
#include "mainwin/syswrite.h"
#include "mainwin/syswrite_text.h"
#include "platform/cp936.h"

namespace qmx::mainwin {

namespace {

std::string fieldText(common::ByteView bytes, std::size_t at) {
    const auto field = common::slice(bytes, at, kTagFieldLen);
    return platform::cp936ToUtf8(std::string(field.begin(), field.end()));
}

}  // namespace

TagField pdTagField(ui::TextBox& box, std::uint8_t pad) {
    return common::fromField(box, "PD_Tag", "应不超过32字节", [&] {
        // Characters past the 32nd would be dropped: a tag cut short is
        // another tag.
        if (charCount(box.text()) > kTagFieldLen) throw Failure(failtext::kSubscript);
        return PackPdTag(box.text(), pad);
    });
}

bool Form1SysWrite::SetPdtag(link::Request& out) {
    return common::guarded(log_, "SetPdtag(Form1)", [&] {
        const TagField id = PackDeviceId(f_.txtDevID.text());
        const TagField tag = pdTagField(f_.txtPD_Tag, common::kPdTagPad);
        common::putBytes(out.bytes(), 0, id);
        common::putBytes(out.bytes(), kTagFieldLen, tag);
    });
}

void Form1SysWrite::DecodePdtagSerial21(common::ByteView payload) {
    f_.txthardwarenum.setText(HardwareNumberFromDeviceId(fieldText(payload, 0)));
    f_.txtPD_Tag.setText(fieldText(payload, kTagFieldLen));
}

void Form1SysWrite::ShowPdTagSerial22(common::ByteView payload) {
    f_.txtPD_Tag.setText(fieldText(payload, kTagFieldLen));
}

void Form1SysWrite::OnDeviceTagRead(common::ByteView payload, link::Reply* reply) {
    const auto block = common::slice(payload, 0, common::kDeviceTagBlockLen);
    // A read ahead of a tag write held the pump for this reply: the pump
    // goes on.
    if (reply && reply->awaited()) reply->resume();
    if (st_.PdTagToSend != 0) {
        st_.PdTagToSend = 0;
        tagWriteBase_ = common::Bytes(block.begin(), block.end());
        return;
    }
    pdTagBuf_.assign(block.begin(), block.end());
    lp_.Text2.setText(kPdTagReadOkText);
    DistributePDTagandDeviceID();
}

void Form1SysWrite::DistributePDTagandDeviceID() {
    common::guarded(log_, "DistributePDTagandDeviceID(Form1)", [&] {
        f_.txthardwarenum.setText(HardwareNumberFromDeviceId(fieldText(pdTagBuf_, 0)));
        f_.txtPD_Tag.setText(fieldText(pdTagBuf_, 32));
    });
}

bool Form1SysWrite::StorePDTag(link::Request& out) {
    bool complete = false;
    common::guarded(log_, "StorePDTag(Form1)", [&] {
        // Only the block the read ahead of this write brought back goes out:
        // its last 18 bytes are the device's own and must return unchanged.
        if (!tagWriteBase_ || tagWriteBase_->size() != common::kDeviceTagBlockLen) {
            lp_.Text2.setText(kNoTagBlockText);
            return;
        }
        common::Bytes block = *tagWriteBase_;
        tagWriteBase_.reset();
        common::putBytes(block, 32, pdTagField(f_.txtPD_Tag, common::kPdTagPad));
        common::putBytes(block, 0, PackDeviceId(f_.txtDevID.text()));
        out.assign(block);
        complete = true;
    });
    return complete;
}

}  // namespace qmx::mainwin
