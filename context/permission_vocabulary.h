#pragma once

// The permission vocabulary of the window shell's command groups: one manifest per group plus
// the umbrella "core" manifest. Constant data of the program image, referred to, never copied.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace novra::context {

enum class TargetPlatform { windows, linux, macos, android, ios };

// Scope values are JSON texts.
struct PermissionScope {
  std::optional<std::span<const std::string_view>> allow{};
  std::optional<std::span<const std::string_view>> deny{};
};

struct Permission {
  std::string_view identifier{};
  std::optional<std::string_view> description{};
  std::span<const std::string_view> allowed_commands{};
  std::span<const std::string_view> denied_commands{};
  std::optional<PermissionScope> scope{};
  std::optional<std::span<const TargetPlatform>> platforms{};  // absent: every platform
  std::optional<std::uint64_t> version{};                      // non-zero when present
};

struct PermissionSet {
  std::string_view identifier{};
  std::string_view description{};
  std::span<const std::string_view> permissions{};  // identifiers, possibly "group:identifier"
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set{};
  std::span<const Permission> permissions{};              // in byte order of their identifiers
  std::span<const PermissionSet> permission_sets{};       // in byte order of their identifiers
  std::optional<std::string_view> global_scope_schema{};  // JSON text

  // The permission with this identifier, or nullptr.
  const Permission* find_permission(std::string_view identifier) const;
};

struct ManifestEntry {
  std::string_view group_key{};  // "core", "core:window", ...
  const PermissionManifest* manifest{};
};

// Every manifest of the shell, in byte order of the group keys.
std::span<const ManifestEntry> shell_permission_manifests();

// The manifest for a group key, or nullptr.
const PermissionManifest* find_manifest(std::span<const ManifestEntry> manifests, std::string_view group_key);

// The command key of a manifest's command: the key of the group whose permission set the group
// key names (context/command_groups.h); the bare name for the program's own commands (an empty
// group key).
std::string command_key(std::string_view group_key, std::string_view command);

}  // namespace novra::context
