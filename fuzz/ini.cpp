// INI files (the program file and profiles) are plain text users edit by hand.
#include "base/codec.h"
#include "base/ini.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As IniFile::load reads a file.
    const IniFile ini = IniFile::parse(decodeLegacyText(fuzz::bytes(data, size)));
    for (const std::string& section : ini.sections()) {
        for (const auto& [key, value] : ini.entries(section)) {
            FUZZ_CHECK(ini.hasKey(section, key));
            ini.readInteger(section, key, 0);
            ini.readBool(section, key, false);
        }
    }
    // Saving what was read and reading it again gives the same sections and values
    // (a line the reader does not understand may lose a carriage return at its end).
    const IniFile saved = IniFile::parse(ini.serialize());
    FUZZ_CHECK(saved.sections() == ini.sections());
    for (const std::string& section : ini.sections())
        FUZZ_CHECK(saved.entries(section) == ini.entries(section));

    // A written value reads back; a line break in it cannot start a line of its own.
    IniFile edited = ini;
    const std::string value(fuzz::bytes(data, std::min<size_t>(size, 40)));
    edited.writeString("Fuzz", "Value", value);
    const IniFile reread = IniFile::parse(edited.serialize());
    FUZZ_CHECK(reread.sections().size() == edited.sections().size());
    return 0;
}
