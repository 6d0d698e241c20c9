#pragma once
// Offered by images to mainwin, channels and aqstation.
// The registry of the items an image file, the order
// texts and the device record carry. Each subsystem registers the items of
// its own controls and variables; images keeps the text syntax, the order
// of the groups, the breaks between them and the file handling.
//
// An item is a key, a reader (what the file gets; nothing when the item is
// left out this time), a writer (what an imported value does) and a place:
// the group it belongs to and its index inside the group. Files are written
// group by group in the order below, items by index; a group that wrote an
// item is followed by a group break. An import hands a key's value to every
// writer of that key, in the order of their places.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qmx::images {

// The groups of an image file, in the file's order.
enum class ImageGroup : int {
    Identity,
    // Read only: the order data of the command line and the final-test
    // text. After the identity, so that a key both carry ("设备序列号")
    // reaches the window's box before the order keeps it.
    OrderData,
    Ip,
    Mac,
    SerialPort0,
    SerialPort1,
    Device,
    ProductionTime,
    Slaves,
    AIProject,
    AIInternal,
    AIReadings,
    AIZero,
    AIFull,
    // The four groups and the base are written only while some AI channel
    // is of the voltage or current group (ItemCondition::VoltageCurrentGroup).
    AIVoltageZero,
    AIVoltageFull,
    AICurrentZero,
    AICurrentFull,
    AIZeroFullBase,
    AITypes,
    AIEnables,
    AIAlarmHigh,
    AIAlarmLow,
    AQTypes,
    AQCurrentZero,
    AQCurrentFull,
    AQVoltageZero,
    AQVoltageFull,
    AQProject,
    AQResult0mA,
    AQResult10mA,
    AQResult20mA,
    AQResult5V,
    AQResult10V,
    AQResultDQLow,
    AQResultDQHigh,
};

// The groups of the device record that the upload sends, in its order.
enum class RecordGroup : int {
    Header,
    Identity,
    Network,
    SerialPort0,
    SerialPort1,
    Analog,
    ProductionTime,
    Slaves,
    AITypes,
    AIProject,
    AIInternal,
    AIReadings,
    AIZero,
    AIFull,
    AIEnables,
    AIAlarmHigh,
    AIAlarmLow,
    AQTypes,
    AQCurrentZero,
    AQCurrentFull,
    AQVoltageZero,
    AQVoltageFull,
    AQProject,
    AQResult0mA,
    AQResult10mA,
    AQResult20mA,
    AQResult5V,
    AQResult10V,
    AQResultDQLow,
    AQResultDQHigh,
};

// A condition some items are written under; its owner answers it, once per
// file written.
enum class ItemCondition : int {
    Always,
    // Some AI channel is of the voltage or current group.
    VoltageCurrentGroup,
};

// Values of the window that the save checks and the order read without
// writing them.
enum class ItemFact : int {
    SerialNumber,
    DeviceType,
};

// The moments of an image import at which owners act on their own controls.
enum class ImportStep : int {
    // The file's name was accepted; it is about to be read.
    FileChosen,
    // The file was read and decoded; its items are about to be applied.
    FileRead,
};

// A value being imported, with the conversions of the file's syntax. Each
// conversion that cannot be made fails, and the item with it.
class ItemValue {
public:
    virtual ~ItemValue() = default;
    // The text as the file gave it (blanks around it removed).
    virtual const std::string& text() const = 0;
    // The list index of the text, from the one code table of every list of
    // the window; 0 for a text the table lacks.
    virtual std::int16_t listCode() const = 0;
    // Part `i` of the text split at `separator`; fails when the text has
    // fewer parts.
    virtual std::string part(std::string_view separator, int i) const = 0;
    // Three decimal numbers joined by "-", "/" or ":".
    virtual std::array<int, 3> threeNumbers() const = 0;
};

// What an item writes into a file; nothing leaves the item out.
using ItemReader = std::function<std::optional<std::string>()>;
// What an imported value does.
using ItemWriter = std::function<void(const ItemValue& value)>;

struct ImageItemDef {
    ImageGroup group;
    int index = 0;
    std::string key;
    ItemReader read;    // empty: the item is only read from files
    ItemWriter write;   // empty: an imported value is ignored
    ItemCondition when = ItemCondition::Always;
};

struct RecordItemDef {
    RecordGroup group;
    int index = 0;
    std::string key;
    ItemReader read;
};

class ImageItemRegistry {
public:
    virtual ~ImageItemRegistry() = default;
    virtual void addImageItem(ImageItemDef item) = 0;
    virtual void addRecordItem(RecordItemDef item) = 0;
    virtual void addCondition(ItemCondition condition, std::function<bool()> holds) = 0;
    virtual void addFact(ItemFact fact, std::function<std::string()> read) = 0;
    virtual void addImportStep(ImportStep step, std::function<void()> run) = 0;
};

}  // namespace qmx::images
