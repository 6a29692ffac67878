#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

// The service's word on the current client: its name, the MD5 of its program file, and
// where the Updater may download it.
struct VersionDocument {
    std::string name;
    std::string md5;  // 32 lower-case hex digits
    std::vector<std::string> mirrors;
};

inline constexpr char kVersionNotXml[] =
    "Kan XML informatie niet parsen. Er is iets fouts met de servers van PZR. Probeer het later "
    "nogmaals.";
inline constexpr char kVersionWithoutHash[] =
    "De versie-informatie van de PZR servers bevat geen geldige controlecode. Probeer het later "
    "nogmaals.";
inline constexpr char kVersionWithoutName[] =
    "De versie-informatie van de PZR servers bevat geen versienaam. Probeer het later nogmaals.";

// Where the document is: the service host's "/autoupdater/init.php".
std::string versionDocumentUrl();

// The document read; nullopt with the reason in `problem` when it is not XML or lacks a
// name or a hash of 32 hex digits (capitals are read as the same digits). Mirrors are
// those of `MirrorCount` that are listed, over http or https as named.
std::optional<VersionDocument> parseVersionDocument(std::string_view xml,
                                                    std::string* problem = nullptr);

}  // namespace pzr
