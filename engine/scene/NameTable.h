// Object names, each text kept once: a horde's objects share a handful of body-part names, so
// an object holds one pointer to its name instead of a string of its own. A name outlives the
// table that handed it out (an object of an older World, a copy kept past its World), since
// each text counts its holders and goes with the last of them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>

namespace evac {

class NameTable;

// A read-only string with the text shared: compares, converts and concatenates like the
// std::string it stands for. Assigning a text looks it up in the current World's table.
class Name {
 public:
  Name() noexcept = default;
  Name(std::string_view text);  // NOLINT: a name is made from any text
  Name(const std::string& text) : Name(std::string_view(text)) {}
  Name(const char* text) : Name(std::string_view(text)) {}
  Name(const Name& other) noexcept : entry_(other.entry_) { Hold(); }
  Name(Name&& other) noexcept : entry_(other.entry_) { other.entry_ = nullptr; }
  Name& operator=(const Name& other) noexcept;
  Name& operator=(Name&& other) noexcept;
  Name& operator=(std::string_view text) { return *this = Name(text); }
  Name& operator=(const std::string& text) { return *this = Name(std::string_view(text)); }
  Name& operator=(const char* text) { return *this = Name(std::string_view(text)); }
  ~Name() { Drop(); }

  const std::string& str() const noexcept;
  operator const std::string&() const noexcept { return str(); }  // NOLINT: reads as its text
  operator std::string_view() const noexcept { return str(); }    // NOLINT
  const char* c_str() const noexcept { return str().c_str(); }
  const char* data() const noexcept { return str().data(); }
  size_t size() const noexcept { return str().size(); }
  bool empty() const noexcept { return str().empty(); }

  friend bool operator==(const Name& a, const Name& b) noexcept { return a.entry_ == b.entry_ || a.str() == b.str(); }
  friend bool operator==(const Name& a, std::string_view b) noexcept { return a.str() == b; }
  friend bool operator==(const Name& a, const std::string& b) noexcept { return a.str() == b; }
  friend bool operator==(const Name& a, const char* b) noexcept { return a.str() == b; }
  friend std::string operator+(const Name& a, std::string_view b) { return std::string(a.str()).append(b); }
  friend std::string operator+(std::string a, const Name& b) { return a.append(b.str()); }
  friend std::string operator+(const char* a, const Name& b) { return std::string(a).append(b.str()); }
  friend std::ostream& operator<<(std::ostream& out, const Name& name);

 private:
  friend class NameTable;
  struct Entry {
    uint32_t holders;
    NameTable* table;  // null once the table is gone
    std::string text;
  };
  void Hold() const noexcept {
    if (entry_) ++entry_->holders;
  }
  void Drop() noexcept;
  Entry* entry_ = nullptr;  // null: the empty name
};

class NameTable {
 public:
  NameTable() = default;
  ~NameTable();
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  // Distinct texts held now.
  size_t size() const noexcept { return entries_.size(); }

 private:
  friend class Name;
  Name::Entry* Find(std::string_view text);
  void Forget(const Name::Entry& entry) noexcept { entries_.erase(entry.text); }
  std::unordered_map<std::string_view, Name::Entry*> entries_;  // keys view their entry's text
};

}  // namespace evac
