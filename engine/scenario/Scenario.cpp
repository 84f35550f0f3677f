/*
 * Reads a JSON scenario into checked steps and plays them against a World frame by frame. Parsing
 * refuses whatever can be judged from the file alone, before a World exists. In a run, each frame
 * first collects the steps that are due, the world's input phase then applies their actions, and
 * after the frame their probes, expects and any pending wait are checked. These phases share the
 * current frame, the batch and the wait, so their order matters. Bad data throws and ends in exit
 * code 2, while failed checks are counted and give 1.
 */
#include "engine/scenario/Scenario.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/assets/JsonText.h"
#include "engine/assets/LoadError.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/Selector.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Being noreturn lets the readers below use a value right after its check, with no else branch.
[[noreturn]] void Invalid(const std::string& file, const std::string& where, const std::string& what) {
  throw ScenarioError(file + ": " + where + ": " + what);
}

// Frame counts stay far below where adding two of them could overflow (a billion frames is
// half a year of play at 60 frames per second).
constexpr int64_t kMaxFrames = 1'000'000'000;

int64_t ReadCount(const Json& v, const std::string& file, const std::string& where) {
  // The unsigned test comes first because a value above the signed 64-bit range cannot be read as
  // int64_t. So 1000000000 passes, while 1000000001, -1 and 5.0 (stored as a float) are refused.
  if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(kMaxFrames)) ||
      v.get<int64_t>() < 0 || v.get<int64_t>() > kMaxFrames)
    Invalid(file, where, "expected a whole number >= 0 and <= " + std::to_string(kMaxFrames));
  return v.get<int64_t>();
}

std::vector<std::string> ReadSelectors(const Json& v, const std::string& file, const std::string& where) {
  if (!v.is_array()) Invalid(file, where, "expected a list of selectors");
  std::vector<std::string> out;
  for (const Json& s : v) {
    if (!s.is_string()) Invalid(file, where, "selectors are strings");
    out.push_back(s.get<std::string>());
  }
  return out;
}

// [x, y] of two numbers.
Vector2 ReadPair(const Json& v, const std::string& file, const std::string& where, const char* what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Invalid(file, where, std::string("expected ") + what);
  return {v[0].get<float>(), v[1].get<float>()};
}

// A window pixel of the scenario's window (checked once the whole file is read, as "size"
// may come after the steps).
struct PixelUse {
  Vector2 pixel;
  std::string where;
};

// The match is case sensitive: "w" is accepted, "W" is not.
bool IsMovementKey(const std::string& key) {
  static const char* const names[] = {"w", "a", "s", "d", "up", "down", "left", "right"};
  for (const char* n : names)
    if (key == n) return true;
  return false;
}

// Numbers within the tolerance; strings, booleans and null exactly; arrays element by element.
bool Matches(const Json& expected, const Json& actual, double tolerance) {
  // Both sides are compared as doubles, so 3 matches 3.0 even with tolerance 0. With tolerance
  // 0.1, 2.95 matches 3 and 2.8 does not.
  if (expected.is_number() && actual.is_number())
    return std::fabs(expected.get<double>() - actual.get<double>()) <= tolerance;
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!Matches(expected[i], actual[i], tolerance)) return false;
    return true;
  }
  // Mixed types end here and differ, such as "3" against 3. Objects are compared whole, so the
  // tolerance does not reach numbers inside them.
  return expected == actual;
}

}  // namespace

// Top-level keys may come in any order, so the work is staged: those keys, then the steps, then
// the pixels against the final window size. The first problem throws, and no half-read scenario is
// returned.
Scenario Scenario::Parse(const Json& json, const std::string& file) {
  Scenario s;
  s.file = file;
  if (!json.is_object()) Invalid(file, "top level", "expected a JSON object");
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "build") {
      if (!v.is_string()) Invalid(file, key, "expected a build list path");
      s.build = v.get<std::string>();
    } else if (key == "seed") {
      // The sign is tested just for values stored as signed, because a large unsigned one does not
      // fit int64_t. The whole uint64_t range stays usable as a seed.
      if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<int64_t>() < 0))
        Invalid(file, key, "expected a whole number >= 0");
      s.seed = v.get<uint64_t>();
    } else if (key == "dt") {
      if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 1) Invalid(file, key, "expected seconds in (0, 1]");
      s.dt = v.get<double>();
    } else if (key == "frames") {
      s.frames = ReadCount(v, file, key);
    } else if (key == "prefs") {
      if (!v.is_object()) Invalid(file, key, "expected {\"Key\": number}");
      for (auto p = v.begin(); p != v.end(); ++p) {
        if (!p.value().is_number()) Invalid(file, "prefs." + p.key(), "expected a number");
        // The store keeps 32-bit integers and floats: a value that does not fit is refused, not
        // wrapped or turned into infinity.
        if (p.value().is_number_integer() &&
            ((p.value().is_number_unsigned() && p.value().get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) ||
             p.value().get<int64_t>() < INT32_MIN || p.value().get<int64_t>() > INT32_MAX))
          Invalid(file, "prefs." + p.key(), "expected a whole number in the 32-bit range");
        // 1e39 is a finite double but lies above the largest float, about 3.4e38, so it is
        // refused; 1e38 passes.
        if (p.value().is_number_float() && std::fabs(p.value().get<double>()) > std::numeric_limits<float>::max())
          Invalid(file, "prefs." + p.key(), "expected a number in the float range");
      }
      // The two JSON types store objects differently, so the value crosses over as text. Keys
      // arrive sorted by name, as Json holds them.
      s.prefs = OrderedJson::parse(v.dump());
    } else if (key == "size") {
      // ReadPair accepts fractions, so the whole-number test below goes back to the JSON values.
      const Vector2 size = ReadPair(v, file, key, "[width, height] in window pixels");
      if (!v[0].is_number_integer() || !v[1].is_number_integer() || size.x < 1 || size.y < 1 || size.x > 16384 ||
          size.y > 16384)
        Invalid(file, key, "expected whole numbers of pixels from 1 to 16384");
      s.windowSize = size;
      s.hasWindowSize = true;
    } else if (key == "debug") {
      if (!v.is_boolean()) Invalid(file, key, "expected true or false");
      s.debug = v.get<bool>();
    } else if (key == "steps") {
      // This checks just the shape; the steps themselves are read after the loop.
      if (!v.is_array()) Invalid(file, key, "expected a list of steps");
    } else if (key == "description" || key == "comment") {
    } else {
      Invalid(file, key, "unknown key");
    }
  }
  if (!json.contains("steps")) return s;
  int64_t frame = 0;  // where each step falls, so the run never meets a frame past the limit
  const Json& steps = json["steps"];
  std::vector<PixelUse> pixels;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Json& st = steps[i];
    const std::string where = "steps[" + std::to_string(i) + "]";
    if (!st.is_object()) Invalid(file, where, "expected an object");
    ScenarioStep step;
    // Counts the keys that make a step do or check something. Keys such as frame, value or comment
    // leave it at 0, so a step holding just those is refused.
    int kinds = 0;
    for (auto it = st.begin(); it != st.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      const std::string at = where + "." + key;
      if (key == "frame") step.frame = ReadCount(v, file, at);
      else if (key == "after") step.after = ReadCount(v, file, at);
      else if (key == "joystick") {
        // Tells an explicit null from a step that does not mention the joystick, as step.joystick
        // is empty in both cases.
        step.hasJoystick = true;
        ++kinds;
        if (v.is_null()) step.joystick.reset();
        else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                 std::fabs(v[0].get<double>()) <= 1 && std::fabs(v[1].get<double>()) <= 1)
          step.joystick = Vector2{v[0].get<float>(), v[1].get<float>()};
        else Invalid(file, at, "expected [horizontal, vertical] from -1 to 1, or null");
      } else if (key == "click" || key == "call" || key == "set") {
        // ApplyActions takes an empty string to mean the action is absent, so one written in the
        // file is refused instead of doing nothing.
        if (!v.is_string() || v.get<std::string>().empty()) Invalid(file, at, "expected a non-empty string");
        (key == "click" ? step.click : key == "call" ? step.call : step.set) = v.get<std::string>();
        ++kinds;
      } else if (key == "tap") {
        step.tap = ReadPair(v, file, at, "[x, y] in window pixels");
        pixels.push_back({*step.tap, at});
        ++kinds;
      } else if (key == "drag") {
        if (!v.is_object()) Invalid(file, at, "expected {\"from\": [x, y], \"to\": [x, y], \"frames\": n}");
        ScenarioDrag drag;
        for (auto d = v.begin(); d != v.end(); ++d) {
          const std::string dat = at + "." + d.key();
          if (d.key() == "from") drag.from = ReadPair(d.value(), file, dat, "[x, y] in window pixels");
          else if (d.key() == "to") drag.to = ReadPair(d.value(), file, dat, "[x, y] in window pixels");
          else if (d.key() == "frames") drag.frames = ReadCount(d.value(), file, dat);
          else if (d.key() == "hold") drag.hold = ReadCount(d.value(), file, dat);
          else Invalid(file, dat, "unknown key (from, to, frames, hold)");
        }
        // Presence is tested on the JSON, since a point left at its default looks the same as one
        // that was given.
        if (!v.contains("from") || !v.contains("to") || !v.contains("frames"))
          Invalid(file, at, "a drag needs from, to and frames");
        // AdvanceGesture divides by this count. A tap is built with 0 frames but lifts before
        // reaching the division.
        if (drag.frames < 1) Invalid(file, at + ".frames", "expected a whole number >= 1");
        pixels.push_back({drag.from, at + ".from"});
        pixels.push_back({drag.to, at + ".to"});
        step.drag = drag;
        ++kinds;
      } else if (key == "key") {
        if (!v.is_string() || !IsMovementKey(v.get<std::string>()))
          Invalid(file, at, "expected one of w, a, s, d, up, down, left, right");
        step.key = v.get<std::string>();
        ++kinds;
      } else if (key == "frames") {
        step.keyFrames = ReadCount(v, file, at);
      } else if (key == "args") {
        if (!v.is_array()) Invalid(file, at, "expected a list of arguments");
        step.args = v;
      } else if (key == "value") {
        step.value = v;
      } else if (key == "probe") {
        step.probe = ReadSelectors(v, file, at);
        ++kinds;
      } else if (key == "expect" || key == "wait_until") {
        if (!v.is_object() || v.empty()) Invalid(file, at, "expected {\"selector\": value, ...}");
        (key == "expect" ? step.expect : step.waitUntil) = OrderedJson::parse(v.dump());
        ++kinds;
      } else if (key == "tolerance") {
        if (!v.is_number() || v.get<double>() < 0) Invalid(file, at, "expected a number >= 0");
        step.tolerance = v.get<double>();
      } else if (key == "within") {
        step.within = ReadCount(v, file, at);
      } else if (key == "comment") {
      } else {
        Invalid(file, at, "unknown key");
      }
    }
    if (kinds == 0) Invalid(file, where, "a step needs an action, a probe, an expect or a wait_until");
    if (step.frame >= 0 && step.after >= 0) Invalid(file, where, "give frame or after, not both");
    // Assumes each wait uses its full limit, so this is the latest frame a step can fall on. From
    // 10, `after` 5 gives 15, `frame` 8 stays at 10 because steps run in file order, and a wait
    // with `within` 20 gives 30. Each term is capped by ReadCount, so the sum cannot overflow.
    frame = (step.frame >= 0 ? std::max(frame, step.frame) : frame + std::max<int64_t>(step.after, 0)) + step.within;
    if (frame > kMaxFrames)
      Invalid(file, where, "falls after frame " + std::to_string(kMaxFrames) + ", the longest run there is");
    if (!step.set.empty() && !st.contains("value")) Invalid(file, where, "set needs a value");
    if (step.isWait() && step.within <= 0) Invalid(file, where, "wait_until needs within > 0 frames");
    // Looks for the key, not its value, so that even a `within` of 0 is refused on another kind of
    // step.
    if (!step.isWait() && st.contains("within")) Invalid(file, where, "within belongs to wait_until");
    if (st.contains("args") && step.call.empty()) Invalid(file, where, "args belong to call");
    if (st.contains("frames") && step.key.empty()) Invalid(file, where, "frames belongs to key (a drag keeps its own)");
    if (!step.key.empty() && step.keyFrames < 1) Invalid(file, where, "key needs frames >= 1");
    if (step.tap && step.drag) Invalid(file, where, "give tap or drag, not both");
    s.steps.push_back(std::move(step));
  }
  // The size itself is outside: in a window 800 wide, x = 799 passes and x = 800 is refused.
  for (const PixelUse& p : pixels)
    if (p.pixel.x < 0 || p.pixel.y < 0 || p.pixel.x >= s.windowSize.x || p.pixel.y >= s.windowSize.y)
      Invalid(file, p.where,
              "outside the " + std::to_string(static_cast<int>(s.windowSize.x)) + " x " +
                  std::to_string(static_cast<int>(s.windowSize.y)) + " window");
  return s;
}

Scenario Scenario::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ScenarioError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  Json json;
  try {
    json = JsonText::Parse(text.str(), file.string());
  } catch (const LoadError& e) {
    // Rethrown so that a malformed file and an unreadable one reach the caller as the same error
    // type.
    throw ScenarioError(e.what());
  }
  return Parse(json, file.string());
}

namespace {

// Holds the state of a single run; Run does not reset it, so each run needs a new Runner. batch_
// and waiting_ point into the scenario's own steps, which must outlive the Runner and stay
// unchanged meanwhile.
class Runner {
 public:
  Runner(const Scenario& s, const ScenarioRunOptions& o, std::ostream& out) : s_(s), o_(o), out_(out) {}

  void Run() {
    if (o_.registerTypes) o_.registerTypes();
    World::Config config;
    config.projectRoot = o_.projectRoot;
    config.buildFile = s_.build;
    config.seed = s_.seed;
    World world(std::move(config));
    // Lends the local World to the helpers, which may use it just while Run is executing.
    world_ = &world;
    const auto& floats = o_.input.floatPrefs;
    for (auto it = s_.prefs.begin(); it != s_.prefs.end(); ++it) {
      // A key listed in floatPrefs is stored as a float even when the scenario writes a whole
      // number, so 1 goes in as 1.0.
      const bool isFloat = std::find(floats.begin(), floats.end(), it.key()) != floats.end();
      if (it.value().is_number_integer() && !isFloat) world.prefs().SetInt(it.key(), it.value().get<int>());
      else world.prefs().SetFloat(it.key(), it.value().get<float>());
    }
    if (world.sceneCount() == 0) throw ScenarioError(s_.file + ": build " + s_.build + " lists no scenes");
    world.debugTools = s_.debug;
    world.LoadScene(0);
    // Actions wait for this hook instead of running before RunFrame, so Collect must have filled
    // the batch by then.
    world.inputPhase = [this] { ApplyActions(); };
    if (s_.hasWindowSize && o_.input.screenSize) o_.input.screenSize(world, s_.windowSize);
    if (o_.onWorldCreated) o_.onWorldCreated(world);

    for (int64_t frame = 0;; ++frame) {
      // All three must be true to stop. With `frames` 100 and a last step at frame 120, frame 120
      // is still played and the loop ends at 121. A gesture or key that is still down does not
      // prolong the run.
      if (next_ >= s_.steps.size() && !waiting_ && frame >= s_.frames) break;
      frame_ = frame;
      Collect();
      world.RunFrame(s_.dt);
      Check();
      // Asked after Check, so the results of the frame that stops the run are already counted.
      if (o_.afterFrame && !o_.afterFrame(world, frame)) break;
    }
    world_ = nullptr;
  }

  int passed = 0;
  int failed = 0;

 private:
  int64_t TargetFrame(const ScenarioStep& st) const {
    if (st.frame >= 0) return st.frame;
    // Counts from the frame of the last step taken, or the one where the last wait ended: with
    // lastFrame_ 40, `after` 5 is due at 45.
    if (st.after >= 0) return lastFrame_ + st.after;
    return lastFrame_;
  }

  // The steps due in this frame, in file order, up to and including a wait_until.
  void Collect() {
    // Cleared even while a wait is pending, so the steps of an earlier frame are not applied or
    // checked again.
    batch_.clear();
    if (waiting_) return;
    while (next_ < s_.steps.size()) {
      const ScenarioStep& st = s_.steps[next_];
      // A step that is not due holds back those behind it: `frame` 50 followed by `frame` 20 runs
      // both at 50.
      if (TargetFrame(st) > frame_) break;
      ++next_;
      if (st.isWait()) {
        // Steps already in the batch still run this frame. lastFrame_ is left alone until Check
        // ends the wait.
        waiting_ = &st;
        waitStart_ = frame_;
        break;
      }
      batch_.push_back(&st);
      // Updated inside the loop, so a following step with `after` 0 joins this same frame and one
      // with `after` 1 waits for the next.
      lastFrame_ = frame_;
    }
  }

  void Pointer(ScenarioPointer phase, Vector2 pixel) {
    if (!o_.input.pointer) throw ScenarioError(s_.file + ": this build has no pointer to tap with");
    o_.input.pointer(*world_, phase, pixel, s_.windowSize);
  }

  // The frame's share of the tap or drag that is down: a move along the path, or the lift.
  void AdvanceGesture() {
    if (!gesture_ || frame_ <= gestureStart_) return;
    const ScenarioDrag& g = *gesture_;
    const int64_t k = frame_ - gestureStart_;
    // Pressed at frame 10 with `frames` 4 and `hold` 2, a drag moves at 11 to 14 by quarters of
    // the path, sends nothing at 15 and 16, and lifts at 17. A tap lifts one frame after its
    // press.
    if (k <= g.frames) {
      Pointer(ScenarioPointer::Move, Vector2::Lerp(g.from, g.to, static_cast<float>(k) / static_cast<float>(g.frames)));
    } else if (k > g.frames + g.hold) {
      Pointer(ScenarioPointer::Up, g.to);
      gesture_.reset();
    }
  }

  void StartGesture(const ScenarioDrag& g) {
    if (gesture_)
      throw ScenarioError(s_.file + ": frame " + std::to_string(frame_) + ": a tap or drag starts while the one from frame " +
                          std::to_string(gestureStart_) + " is still down");
    gesture_ = g;
    gestureStart_ = frame_;
    Pointer(ScenarioPointer::Down, g.from);
  }

  void UpdateKeys() {
    // A key pressed at frame 10 for 3 frames has 13 stored: it is held at 10, 11 and 12 and
    // dropped here at 13.
    std::erase_if(keysUp_, [this](const auto& entry) { return entry.second <= frame_; });
    ScenarioKeys held;
    for (const auto& [key, until] : keysUp_) {
      // Two key names share a direction, which stays held until both have run out.
      if (key == "a" || key == "left") held.left = true;
      if (key == "d" || key == "right") held.right = true;
      if (key == "w" || key == "up") held.up = true;
      if (key == "s" || key == "down") held.down = true;
    }
    // The hook hears of changes, not of every frame, so a build without a keyboard fails only once
    // a key is pressed.
    if (held == lastKeys_) return;
    if (!o_.input.keys) throw ScenarioError(s_.file + ": this build has no keyboard to press");
    lastKeys_ = held;
    o_.input.keys(*world_, held);
  }

  void ApplyActions() {
    // Goes before the batch so that a gesture lifting in this frame makes room for one that starts
    // in it.
    AdvanceGesture();
    // Within a step the order is set by this body, not by the file: pointer, key, joystick, click,
    // call, then set.
    for (const ScenarioStep* st : batch_) {
      if (st->tap) StartGesture({*st->tap, *st->tap, 0, 0});
      if (st->drag) StartGesture(*st->drag);
      if (!st->key.empty()) {
        int64_t& up = keysUp_[st->key];
        // The later end wins, so a short press cannot cut a longer one: 10 frames from frame 0 and
        // 3 from frame 5 hold the key through frame 9.
        up = std::max(up, frame_ + st->keyFrames);
      }
      if (st->hasJoystick) {
        if (!o_.input.joystick) throw ScenarioError(s_.file + ": this build has no joystick to hold");
        // A null is passed on too, but its refusal prints nothing, as no position was asked for.
        if (!o_.input.joystick(*world_, st->joystick) && st->joystick)
          out_ << "note frame " << frame_ << ": the joystick was not held (missing, or switched off while a menu is up)\n";
      }
      if (!st->click.empty()) {
        if (!o_.input.click) throw ScenarioError(s_.file + ": this build has no buttons to click");
        // A missed click is noted in the output and does not count as a failure.
        if (!o_.input.click(*world_, st->click))
          out_ << "note frame " << frame_ << ": " << st->click << " was not clicked (missing or not interactable)\n";
      }
      if (!st->call.empty()) Guard([&] { Selector::Call(*world_, st->call, st->args); });
      if (!st->set.empty()) Guard([&] { Selector::Set(*world_, st->set, st->value); });
    }
    // Needed even when the batch is empty, since a key can run out in a frame without steps.
    UpdateKeys();
  }

  template <class F>
  void Guard(F&& body) {
    // Adds the file and frame to a selector's error; other exceptions pass through unchanged.
    try {
      body();
    } catch (const SelectorError& e) {
      throw ScenarioError(s_.file + ": frame " + std::to_string(frame_) + ": " + e.what());
    }
  }

  Json Read(const std::string& selector) {
    Json v;
    Guard([&] { v = Selector::Get(*world_, selector); });
    return v;
  }

  void Check() {
    // The frame has already run, so an expect sees the effect of a call or set in its own step.
    for (const ScenarioStep* st : batch_) {
      if (!st->probe.empty()) {
        OrderedJson line;
        line["frame"] = frame_;
        // Ordered JSON keeps the frame first and the selectors as listed in the probe.
        for (const std::string& sel : st->probe) line[sel] = OrderedJson::parse(Read(sel).dump());
        out_ << line.dump() << "\n";
      }
      for (auto it = st->expect.begin(); it != st->expect.end(); ++it) {
        Json expected = Json::parse(it.value().dump());
        Json actual = Read(it.key());
        if (Matches(expected, actual, st->tolerance)) {
          ++passed;
        } else {
          // A mismatch is counted and the run goes on, so one run can report several.
          ++failed;
          out_ << "FAIL frame " << frame_ << ": " << it.key() << " expected " << expected.dump() << ", got "
               << actual.dump() << "\n";
        }
      }
    }
    if (!waiting_) return;
    // Reading stops at the first selector that does not match.
    bool holds = true;
    for (auto it = waiting_->waitUntil.begin(); it != waiting_->waitUntil.end() && holds; ++it)
      holds = Matches(Json::parse(it.value().dump()), Read(it.key()), waiting_->tolerance);
    if (holds) {
      ++passed;
    } else if (frame_ - waitStart_ + 1 >= waiting_->within) {
      // The starting frame counts as the first: a wait from frame 10 with `within` 5 is tested at
      // 10 to 14 and fails at 14.
      ++failed;
      out_ << "FAIL frame " << frame_ << ": wait_until " << waiting_->waitUntil.dump() << " did not hold within "
           << waiting_->within << " frames";
      // Reads every selector again, including those the early stop above skipped.
      for (auto it = waiting_->waitUntil.begin(); it != waiting_->waitUntil.end(); ++it)
        out_ << "; " << it.key() << " = " << Read(it.key()).dump();
      out_ << "\n";
    } else {
      return;
    }
    // Reached on success and on timeout, so a failed wait does not block later steps. Collect has
    // already run for this frame, so they start in the next one at the earliest.
    waiting_ = nullptr;
    lastFrame_ = frame_;
  }

  const Scenario& s_;
  const ScenarioRunOptions& o_;
  std::ostream& out_;
  World* world_ = nullptr;
  // Index of the first step not yet taken; it moves forward only.
  size_t next_ = 0;
  int64_t frame_ = 0;
  int64_t lastFrame_ = 0;
  std::vector<const ScenarioStep*> batch_;
  const ScenarioStep* waiting_ = nullptr;
  int64_t waitStart_ = 0;
  std::optional<ScenarioDrag> gesture_;  // the tap or drag that is down (a tap moves 0 frames)
  int64_t gestureStart_ = 0;
  std::map<std::string, int64_t> keysUp_;  // key -> first frame it is up again
  ScenarioKeys lastKeys_;
};

}  // namespace

ScenarioResult RunScenario(const Scenario& scenario, const ScenarioRunOptions& options, std::ostream& out,
                           std::ostream& err) {
  ScenarioResult result;
  Runner runner(scenario, options, out);
  // Data errors become an exit code here; any other exception goes on to the caller.
  try {
    runner.Run();
  } catch (const DataError& e) {
    // A bad scenario, scene, template, value or preferences file: the message names it.
    err << "evac-sim: " << e.what() << "\n";
    // Returns without copying the counts or printing the summary, so checks made before the error
    // are not reported as a total.
    result.exitCode = 2;
    return result;
  }
  result.passed = runner.passed;
  result.failed = runner.failed;
  out << result.passed << " passed, " << result.failed << " failed\n";
  // A run that checked nothing also gives 0.
  result.exitCode = result.failed > 0 ? 1 : 0;
  return result;
}

}  // namespace evac
