// The runner's commands for the simulated radio: radio, helmet, button, press, release, drop,
// notify, frames. They drive the same simulated devices the tests drive.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"

#include "firna/common/StringCategory.h"
#include "platform/bluetooth/SimulatedRadio.h"

#include <cctype>
#include <cstdio>
#include <ostream>

namespace runner {

namespace {

    // Looks only at the characters, not at how many there are: "ABC" passes, so callers that need
    // whole bytes or a fixed length test the size themselves. Empty text is refused up front,
    // because the loop alone would let it through.
    bool isHex(const std::string& text)
    {
        if (text.empty())
            return false;
        // The cast matters for text outside ASCII: isxdigit has undefined behaviour for a negative
        // value, which a plain char may hold.
        for (char c : text)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        return true;
    }

    // The second pass over the digits fixes the case of the output here, whatever case the
    // conversion gives.
    std::string upperHex(const ble::Bytes& bytes)
    {
        std::string text = convertDataToHexStr(bytes);
        for (auto& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    // The button that press and release act on. Each button command replaces it and
    // resetRadioCommands clears it. It is an owning reference, so it can outlive the device's
    // place on the radio; keyCommand therefore checks that place before using it.
    std::shared_ptr<ble::SimulatedButton> lastButton;

    bool radioCommand(Runner& r, const std::string& argument)
    {
        if (argument != "on" && argument != "off")
            return r.usageError("radio");
        ble::SimulatedRadio::shared().setPoweredOn(argument == "on");
        r.settle();
        return true;
    }

    // Takes one to three words, and both optional ones are hexadecimal. The default battery "64"
    // is therefore the byte 0x64, a level of 100.
    bool helmetCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        if (words->empty() || words->size() > 3)
            return r.usageError("helmet");
        const std::string& name = (*words)[0];
        std::string mac = words->size() > 1 ? (*words)[1] : "A1B2C3D4E5F6";
        std::string battery = words->size() > 2 ? (*words)[2] : "64";
        // The MAC needs exactly 12 digits, which is six bytes, and the battery one or two. isHex
        // also turns away an empty battery word, which the size test alone would accept.
        if (mac.size() != 12 || !isHex(mac) || battery.size() > 2 || !isHex(battery))
            return r.usageError("helmet");
        // Later commands find a device by its name, so a name already in use is refused before
        // anything is added.
        if (ble::SimulatedRadio::shared().device(name))
            return r.fail("a device named " + name + " is already there");
        auto bytes = convertHexStrToData(mac).value_or(ble::Bytes {});
        auto level = convertHexStrToData(battery).value_or(ble::Bytes { 0 });
        // The fallback above covers a failed conversion only; the test for an empty result keeps
        // level[0] from reading past the end.
        ble::SimulatedRadio::shared().add(std::make_shared<ble::SimulatedHelmet>(name, "helmet-" + name, bytes, level.empty() ? 0 : level[0]));
        r.settle();
        r.out() << "helmet " << name << " is advertising\n";
        return true;
    }

    bool buttonCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto name = arguments::text(argument, error);
        if (!name)
            return r.fail(error);
        if (name->empty())
            return r.usageError("button");
        if (ble::SimulatedRadio::shared().device(*name))
            return r.fail("a device named " + *name + " is already there");
        // From here on press and release go to this button. One added earlier is not removed from
        // the radio, but the two commands no longer reach it.
        lastButton = std::make_shared<ble::SimulatedButton>(*name, "button-" + *name);
        ble::SimulatedRadio::shared().add(lastButton);
        r.settle();
        r.out() << "button " << *name << " is advertising\n";
        return true;
    }

    bool keyCommand(Runner& r, bool down)
    {
        // The button counts only while the radio still holds this very object under its name. If
        // it is gone, or another device has taken the name, the command fails instead of pressing
        // a button nobody listens to.
        auto button = lastButton && ble::SimulatedRadio::shared().device(lastButton->name()) == lastButton ? lastButton : nullptr;
        if (!button)
            return r.fail("there is no smart button (button NAME adds one)");
        if (down)
            button->press();
        else
            button->release();
        r.settle();
        return true;
    }

    bool dropCommand(Runner& r, const std::string& argument)
    {
        if (argument.empty())
            return r.usageError("drop");
        // The unknown name is told apart from a known device without a link, so the two failures
        // read differently.
        if (!ble::SimulatedRadio::shared().device(argument))
            return r.fail("no device named " + argument);
        if (!ble::SimulatedRadio::shared().drop(argument))
            return r.fail(argument + " has no link to lose");
        r.settle();
        return true;
    }

    // Needs exactly two words. "0A1B" becomes two bytes; "0A1" is refused for its odd count and an
    // empty word by isHex.
    bool notifyCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        // Whole bytes only: an odd count of digits is no frame.
        if (words->size() != 2 || !isHex((*words)[1]) || (*words)[1].size() % 2 != 0)
            return r.usageError("notify");
        auto device = ble::SimulatedRadio::shared().device((*words)[0]);
        if (!device)
            return r.fail("no device named " + (*words)[0]);
        device->notify(convertHexStrToData((*words)[1]).value_or(ble::Bytes {}));
        r.settle();
        return true;
    }

    bool framesCommand(Runner& r, const std::string& argument)
    {
        if (argument.empty())
            return r.usageError("frames");
        auto device = ble::SimulatedRadio::shared().device(argument);
        if (!device)
            return r.fail("no device named " + argument);
        // Settling comes before the frames are read, so that work still under way can add its
        // writes to the list.
        r.settle();
        for (const auto& frame : device->frames()) {
            char seconds[32];
            // Three decimals at all times: a frame at 1.5 prints as 1.500.
            std::snprintf(seconds, sizeof seconds, "%.3f", frame.time);
            r.out() << seconds << " " << upperHex(frame.bytes) << "\n";
        }
        return true;
    }

}

// Lets go of the reference only and leaves the radio's devices alone. Press and release then fail
// until a button is added again.
void resetRadioCommands() { lastButton.reset(); }

void registerRadioCommands(CommandTable& table)
{
    table.add({ "radio", "radio on|off", "switch the phone's Bluetooth radio on or off", radioCommand });
    table.add({ "helmet", "helmet NAME [MAC12] [BATTERY]", "a simulated helmet advertising NAME appears (MAC A1B2C3D4E5F6, battery 64 hex unless given)", helmetCommand });
    table.add({ "button", "button NAME", "a simulated smart button advertising NAME appears", buttonCommand });
    // Press and release share keyCommand and differ only in the direction passed; anything typed
    // after the word is ignored.
    table.add({ "press", "press", "the smart button's key goes down", [](Runner& r, const std::string&) { return keyCommand(r, true); } });
    table.add({ "release", "release", "the smart button's key comes up", [](Runner& r, const std::string&) { return keyCommand(r, false); } });
    table.add({ "drop", "drop NAME", "the device NAME loses its link", dropCommand });
    table.add({ "notify", "notify NAME HEX", "the device NAME notifies these bytes (two hexadecimal digits a byte) on its notify characteristic", notifyCommand });
    table.add({ "frames", "frames NAME", "every frame written to the device NAME: SECONDS HEX a line", framesCommand });
}

}
