/*
 * Keeps each distinct text once per World and counts the names that hold it. Find creates entries
 * with a count of zero, the Name constructor adds the first holder, and the Drop of the last one
 * deletes the entry.
 */
#include "engine/scene/NameTable.h"

#include <ostream>

#include "engine/scene/World.h"

namespace evac {

namespace {
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}
}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  // A name made with no World keeps its text alone, in no table.
  World* world = World::TryCurrent();
  if (world) {
    entry_ = world->names().Find(text);
  } else {
    entry_ = new Entry{0, nullptr, std::string(text)};
  }
  ++entry_->holders;
}

Name& Name::operator=(const Name& other) noexcept {
  if (entry_ == other.entry_) return *this;
  other.Hold();
  Drop();
  entry_ = other.entry_;
  return *this;
}

Name& Name::operator=(Name&& other) noexcept {
  if (this == &other) return *this;
  Drop();
  entry_ = other.entry_;
  other.entry_ = nullptr;
  return *this;
}

const std::string& Name::str() const noexcept { return entry_ ? entry_->text : EmptyText(); }

void Name::Drop() noexcept {
  Entry* entry = entry_;
  entry_ = nullptr;
  if (!entry || --entry->holders > 0) return;
  // Forgotten before the delete, because the table's key views the entry's text.
  if (entry->table) entry->table->Forget(*entry);
  delete entry;
}

std::ostream& operator<<(std::ostream& out, const Name& name) { return out << name.str(); }

NameTable::~NameTable() {
  // Names still held outlive the table; a null table makes their last Drop skip Forget.
  for (auto& [text, entry] : entries_) entry->table = nullptr;
}

Name::Entry* NameTable::Find(std::string_view text) {
  auto it = entries_.find(text);
  if (it != entries_.end()) return it->second;
  auto* entry = new Name::Entry{0, this, std::string(text)};
  // The key must view the entry's own copy, as the caller's text may not last.
  entries_.emplace(entry->text, entry);
  return entry;
}

}  // namespace evac
