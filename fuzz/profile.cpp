// The settings and connection data of a profile file, hand-edited or damaged.
#include "base/clock.h"
#include "base/codec.h"
#include "base/ini.h"
#include "base/text.h"
#include "profile/settings.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini = IniFile::parse(decodeLegacyText(fuzz::bytes(data, size)));
    const Settings s = readSettings(ini);
    FUZZ_CHECK(s.PostsPerPage >= 10 && s.PostsPerPage <= 100);
    FUZZ_CHECK(s.MaxPostsN <= 2000);
    FUZZ_CHECK(s.CleanUpN >= kMinCleanUpDays);
    FUZZ_CHECK(s.Lettergrootte >= kMinLettergrootte && s.Lettergrootte <= kMaxLettergrootte);
    // The time arithmetic the client does with the stamps it read.
    const int64_t now = 1800000000;
    for (int64_t stamp : {s.LastCheck, s.RatingCheck, s.Cutoff, s.Optimization}) timeDiff(now, stamp);
    timeDiff(now, int64_t(s.CleanUpN) * 86400);

    readConnection(ini, true);
    readConnection(ini, false);

    // The configuration dialog saves what it loaded; the file read again gives the same
    // (a line break in a text is saved as a space).
    writeConfigSection(ini, s);
    const Settings again = readSettings(IniFile::parse(ini.serialize()));
    FUZZ_CHECK(again.Lettergrootte == s.Lettergrootte && again.CleanUpN == s.CleanUpN);
    std::string filter = s.GlobalFilter;
    for (char& c : filter)
        if (c == '\r' || c == '\n') c = ' ';
    FUZZ_CHECK(again.GlobalFilter == trim(filter));
    return 0;
}
