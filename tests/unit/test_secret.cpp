/*
 * Tests how secrets are protected with a key file and when that key is refused. The first tests
 * run in isolated homes and cover the round trip, old clear values and damaged text. The later
 * ones move the key to the temporary folder through FallbackKeyFolder, let protectSecret make it,
 * change the folder or key, and then try both reading and writing. Environment variables and the
 * umask belong to the whole process, so each test puts back what it changes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "base/files.h"
#include "base/secret.h"
#include "support/temp_dir.h"

using namespace pzr;

// Secrets are compared with EXPECT_TRUE so a failure never prints them.

TEST(Secret, ProtectedFormRoundTripsAndHidesTheClearText) {
    test::IsolatedHome home;
    const std::string pw = "s3cr:et wächter";
    auto prot = protectSecret(pw);
    ASSERT_TRUE(prot.has_value());
    EXPECT_TRUE(isProtectedSecret(*prot));
    EXPECT_TRUE(prot->find("s3cr") == std::string::npos);
    EXPECT_TRUE(unprotectSecret(*prot) == pw);
    EXPECT_FALSE(*protectSecret(pw) == *prot);  // a fresh nonce every time

    // The key file is made by the first protectSecret call above, so it can only be examined after
    // it. The comparison is exact: one extra permission bit fails it.
    auto st = std::filesystem::status(secretKeyDir() / "key");
    EXPECT_EQ(st.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Secret, ClearValuesOfOlderFilesAreReadAsTheyAre) {
    test::IsolatedHome home;
    // Text without the mark of the protected form is passed through unchanged instead of being
    // reported as damaged.
    EXPECT_TRUE(unprotectSecret("oldclear") == std::string("oldclear"));
    // An empty secret stays empty and is not encrypted.
    EXPECT_TRUE(protectSecret("") == std::string());
}

TEST(Secret, AnotherUsersKeyOrDamageGivesNothing) {
    // Lives outside both blocks, so the protected text outlasts the home whose key made it and is
    // then read in a home without that key.
    std::string prot;
    {
        test::IsolatedHome home;
        prot = *protectSecret("hunter2");
    }
    {
        test::IsolatedHome other;
        EXPECT_FALSE(unprotectSecret(prot).has_value());
    }
    test::IsolatedHome home;
    std::string damaged = *protectSecret("hunter2");
    // Picks whichever of A and B is not there already, so the text is sure to change while its
    // length and prefix stay the same.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(unprotectSecret(damaged).has_value());
    // The prefix is right but the rest cannot be decoded; this must give nothing, not pass as an
    // old clear value.
    EXPECT_FALSE(unprotectSecret("prot1:***").has_value());
}

namespace {

namespace fs = std::filesystem;

// Neither HOME nor XDG_CONFIG_HOME: the key folder is the last resort in the temporary
// folder, here the test's own (TMPDIR).
class FallbackKeyFolder {
public:
    // The old TMPDIR is copied before it is overwritten, as the pointer from getenv may not
    // survive setenv. The home_ member is built before this body runs, so the variables removed
    // here are the ones it had set up.
    FallbackKeyFolder() {
        const char* tmp = std::getenv("TMPDIR");
        if (tmp) oldTmp_ = tmp;
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("TMPDIR", home_.path().c_str(), 1);
    }
    // Runs before home_ is destroyed, so TMPDIR points elsewhere again by the time the temporary
    // folder goes.
    ~FallbackKeyFolder() {
        if (oldTmp_)
            ::setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    const fs::path& tmp() const { return home_.path(); }

    // Every entry below the temporary folder, links not followed, with the bytes of
    // each file: what a refused key must leave as it was.
    std::map<std::string, std::string> snapshot() const {
        // A map sorted by relative path makes two snapshots comparable, whatever order the folder
        // is walked in.
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(tmp())) {
            // Links are tested first because is_regular_file follows them and would report a link
            // to a file as a file. A file that cannot be read is noted as "?".
            std::string what = e.is_symlink()        ? "-> " + fs::read_symlink(e.path()).string()
                               : e.is_regular_file() ? readFile(e.path()).value_or("?")
                                                     : "folder";
            out[fs::relative(e.path(), tmp()).string()] = what;
        }
        return out;
    }

private:
    test::IsolatedHome home_;  // puts HOME and XDG_* back afterwards
    std::optional<std::string> oldTmp_;
};

// One change to a working key folder, with a piece of the message expected when the key is
// refused.
struct KeyCase {
    const char* name;
    std::function<void(const fs::path& dir)> change;
    const char* refusal;  // nullptr: the key is still used
};

// A key made in the fallback folder, then the folder or key changed as another user
// could have planted it: a refused one decrypts nothing, and nothing is written or
// made in its place.
void expectKeyCases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no change carries over; its destructor also runs on
        // continue.
        FallbackKeyFolder f;
        const auto prot = protectSecret("hunter2");
        ASSERT_TRUE(prot.has_value());
        // Stops before anything is changed unless the key folder really lies in the test's own
        // folder. The changes below remove, rename and chmod files, which must not reach a real
        // key.
        ASSERT_EQ(secretKeyDir().parent_path(), f.tmp());
        c.change(secretKeyDir());
        // Taken after the change, so it is the altered state that has to stay as it is.
        const auto before = f.snapshot();

        std::string readError, writeError;
        const auto clear = unprotectSecret(*prot, &readError);
        // Protecting a new secret is tried too, because that path could be tempted to make a fresh
        // key where the old one was refused.
        const auto again = protectSecret("hunter3", &writeError);
        if (!c.refusal) {
            EXPECT_TRUE(clear == std::string("hunter2"));
            EXPECT_TRUE(again.has_value()) << writeError;
            continue;
        }
        EXPECT_FALSE(clear.has_value());
        EXPECT_FALSE(again.has_value());
        EXPECT_NE(readError.find(c.refusal), std::string::npos) << readError;
        EXPECT_NE(writeError.find(c.refusal), std::string::npos) << writeError;
        EXPECT_EQ(f.snapshot(), before);
    }
}

// A function of its own because ASSERT macros need a void function to return from; a failure
// leaves only this helper, not the test that called it.
void chmodOrFail(const fs::path& p, mode_t mode) {
    ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p;
}

}  // namespace

TEST(SecretKeyFolder, FallbackFolderAndKeyAreMadeForTheUserAlone) {
    FallbackKeyFolder f;
    // With a umask of 0 no bits are filtered out, so modes of 0700 and 0600 can only come from the
    // code itself. The old mask is restored before the first ASSERT, which might otherwise leave
    // the test with it still changed.
    const mode_t old = ::umask(0);  // the modes must not depend on the umask
    const auto prot = protectSecret("hunter2");
    ::umask(old);
    ASSERT_TRUE(prot.has_value());
    const fs::path dir = f.tmp() / ("pzr-" + std::to_string(::getuid()));
    EXPECT_EQ(secretKeyDir(), dir);
    struct stat st {};
    // lstat does not follow links, so a link to a folder would fail the next check. The mask 07777
    // takes in the setuid, setgid and sticky bits as well.
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat((dir / "key").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(unprotectSecret(*prot) == std::string("hunter2"));
}

TEST(SecretKeyFolder, AFolderOrKeyOthersCanReachOrALinkIsRefused) {
    // Write access by others to the folder is refused, as is any access by others to the key. The
    // last two cases mark the limit: a folder with 0755 is accepted because others can read but
    // not write it, and a key with 0400 because that is narrower than 0600.
    expectKeyCases({
        {"folder open to all", [](const fs::path& d) { chmodOrFail(d, 0777); },
         "is schrijfbaar voor anderen"},
        {"folder the group may write", [](const fs::path& d) { chmodOrFail(d, 0730); },
         "is schrijfbaar voor anderen"},
        {"planted empty folder open to all",
         [](const fs::path& d) {
             // Without a key there is only the folder to judge, and it must be refused before a
             // new key is put in it.
             fs::remove(d / "key");
             chmodOrFail(d, 0777);
         },
         "is schrijfbaar voor anderen"},
        {"key readable by all", [](const fs::path& d) { chmodOrFail(d / "key", 0644); },
         "leesbaar of schrijfbaar voor anderen"},
        {"key readable by the group", [](const fs::path& d) { chmodOrFail(d / "key", 0640); },
         "leesbaar of schrijfbaar voor anderen"},
        {"folder is a link",
         [](const fs::path& d) {
             // The link leads to the user's own folder with the original key, so being a link is
             // the only reason left to refuse it.
             fs::rename(d, d.string() + "-echt");
             fs::create_directory_symlink(d.string() + "-echt", d);
         },
         "is een symbolische koppeling"},
        {"key is a link",
         [](const fs::path& d) {
             // Moving keeps the key's owner and mode, so here too only the link is at fault.
             fs::rename(d / "key", d.parent_path() / "elders");
             fs::create_symlink(d.parent_path() / "elders", d / "key");
         },
         "is een symbolische koppeling"},
        {"key is a folder",
         [](const fs::path& d) {
             fs::remove(d / "key");
             fs::create_directory(d / "key");
         },
         "is geen gewoon bestand"},
        {"folder others may read", [](const fs::path& d) { chmodOrFail(d, 0755); }, nullptr},
        {"key only readable", [](const fs::path& d) { chmodOrFail(d / "key", 0400); }, nullptr},
    });
}

TEST(SecretKeyFolder, AFolderOrKeyOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    // Root can read the file whoever owns it, so a refusal can only come from the ownership check.
    auto giveAway = [](const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p; };
    expectKeyCases({
        {"folder of another user", [&](const fs::path& d) { giveAway(d); },
         "is niet van deze gebruiker"},
        {"key of another user", [&](const fs::path& d) { giveAway(d / "key"); },
         "is niet van deze gebruiker"},
    });
}
