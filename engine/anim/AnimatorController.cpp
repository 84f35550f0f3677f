/*
 * Turns the JSON text of an animator controller, or of an override set over one, into the tables
 * that playback reads. ParseAnimatorController reads clips and parameters before layers, and a
 * layer's states before its transitions, because later parts are resolved to indices into earlier
 * ones. BuildRuntimeController and ParseAnimatorOverride then fill a table of clip pointers and
 * pass it to Finish, which derives channels, masks, track views, turn keys and per-state
 * transition lists. Those tables hold raw pointers into the clips and into each other, so the
 * clips and arrays must stay unchanged once Finish has run. Bad input ends in a LoadError thrown
 * through Reader.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/anim/ParameterHash.h"
#include "engine/assets/LoadError.h"

namespace evac {
namespace {

using Json = nlohmann::json;

// Strict reading: every error names the file and the key path that holds the bad value.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  // Being noreturn, it may stand as the last statement of a function that returns a value, as in
  // StateIndex. An empty key stands for the document itself, and the message then carries only the
  // file.
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw LoadError(file_ + ": " + (key.empty() ? std::string() : key + ": ") + what);
  }

  // Refusing unknown keys makes a misspelt optional key an error; it would otherwise be skipped
  // and its default used without notice. It also proves that the value is an object before callers
  // look up members in it.
  void Keys(const Json& in, const std::string& key, std::initializer_list<const char*> allowed) const {
    if (!in.is_object()) Fail(key, "expected an object");
    for (const auto& [name, value] : in.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || name == a;
      if (!known) Fail(Join(key, name), "unknown key");
    }
  }
  // The pointer leads into the parsed document and lives only as long as that does. A key whose
  // value is JSON null counts as present.
  const Json* Find(const Json& in, const char* name) const {
    auto it = in.find(name);
    return it == in.end() ? nullptr : &*it;
  }
  const Json& Need(const Json& in, const std::string& key, const char* name) const {
    const Json* v = Find(in, name);
    if (!v) Fail(Join(key, name), "missing");
    return *v;
  }
  std::string String(const Json& in, const std::string& key) const {
    if (!in.is_string()) Fail(key, "expected a string");
    return in.get<std::string>();
  }
  float Number(const Json& in, const std::string& key) const {
    if (!in.is_number()) Fail(key, "expected a number");
    return in.get<float>();
  }
  bool Bool(const Json& in, const std::string& key) const {
    if (!in.is_boolean()) Fail(key, "expected true or false");
    return in.get<bool>();
  }
  Vector3 Vec3(const Json& in, const std::string& key) const {
    if (!in.is_array() || in.size() != 3) Fail(key, "expected [x, y, z]");
    return {Number(in[0], key), Number(in[1], key), Number(in[2], key)};
  }
  // Returns its argument so that the check can sit in a loop condition: it runs before the first
  // element is indexed, even when the value is not a list at all.
  const Json& Array(const Json& in, const std::string& key) const {
    if (!in.is_array()) Fail(key, "expected a list");
    return in;
  }
  float OptNumber(const Json& in, const std::string& key, const char* name, float fallback) const {
    const Json* v = Find(in, name);
    return v ? Number(*v, Join(key, name)) : fallback;
  }
  // Paths grow from the outside in: "layers" stays bare at the top level, Index makes it
  // "layers[0]", and another Join gives "layers[0].name".
  static std::string Join(const std::string& key, const std::string& name) { return key.empty() ? name : key + "." + name; }
  static std::string Index(const std::string& key, size_t i) { return key + "[" + std::to_string(i) + "]"; }

 private:
  // Held by reference, so the string must outlive the Reader. Both parsers below keep their Reader
  // local to the call that received the string.
  const std::string& file_;
};

AnimationClip ParseClip(const Reader& r, const std::string& name, const Json& in, const std::string& key) {
  r.Keys(in, key, {"length", "loop", "tracks", "events"});
  AnimationClip clip;
  clip.name = name;
  // The length is read before tracks and events because their times are checked against it.
  clip.length = r.Number(r.Need(in, key, "length"), Reader::Join(key, "length"));
  // The negated comparison turns down NaN along with zero and negative lengths.
  if (!(clip.length > 0)) r.Fail(Reader::Join(key, "length"), "must be > 0");
  if (const Json* loop = r.Find(in, "loop")) clip.loop = r.Bool(*loop, Reader::Join(key, "loop"));
  if (const Json* tracks = r.Find(in, "tracks")) {
    const std::string tkey = Reader::Join(key, "tracks");
    for (size_t i = 0; i < r.Array(*tracks, tkey).size(); ++i) {
      const std::string k = Reader::Index(tkey, i);
      const Json& t = (*tracks)[i];
      r.Keys(t, k, {"path", "property", "keys"});
      AnimationTrack track;
      if (const Json* path = r.Find(t, "path")) track.path = r.String(*path, Reader::Join(k, "path"));
      const std::string prop = r.String(r.Need(t, k, "property"), Reader::Join(k, "property"));
      if (prop == "localPosition") track.property = AnimatedProperty::LocalPosition;
      else if (prop == "localRotation") track.property = AnimatedProperty::LocalRotation;
      else if (prop == "localScale") track.property = AnimatedProperty::LocalScale;
      else r.Fail(Reader::Join(k, "property"), "expected localPosition, localRotation or localScale, got \"" + prop + "\"");
      const std::string kk = Reader::Join(k, "keys");
      const Json& keys = r.Array(r.Need(t, k, "keys"), kk);
      if (keys.empty()) r.Fail(kk, "needs at least one key");
      for (size_t j = 0; j < keys.size(); ++j) {
        const std::string jk = Reader::Index(kk, j);
        if (!keys[j].is_array() || keys[j].size() != 2) r.Fail(jk, "expected [time, [x, y, z]]");
        float time = r.Number(keys[j][0], jk);
        if (time < 0 || time > clip.length) r.Fail(jk, "time outside the clip (0.." + std::to_string(clip.length) + ")");
        // Equal neighbouring times pass, so a track may jump by holding two keys at one moment.
        // Times therefore never decrease within a track, but they need not strictly rise.
        if (!track.times.empty() && time < track.times.back()) r.Fail(jk, "keys must be in time order");
        track.times.push_back(time);
        track.values.push_back(r.Vec3(keys[j][1], jk));
      }
      // A path and property pair may occur once per clip. Since Finish makes one channel per pair,
      // the tracks of a clip parsed here end up on distinct channels.
      for (const AnimationTrack& other : clip.tracks)
        if (other.path == track.path && other.property == track.property) r.Fail(k, "a second track for the same path and property");
      clip.tracks.push_back(std::move(track));
    }
  }
  if (const Json* events = r.Find(in, "events")) {
    const std::string ekey = Reader::Join(key, "events");
    for (size_t i = 0; i < r.Array(*events, ekey).size(); ++i) {
      const std::string k = Reader::Index(ekey, i);
      const Json& e = (*events)[i];
      r.Keys(e, k, {"time", "function", "argument"});
      AnimationEvent ev;
      ev.time = r.Number(r.Need(e, k, "time"), Reader::Join(k, "time"));
      if (ev.time < 0 || ev.time > clip.length) r.Fail(Reader::Join(k, "time"), "outside the clip");
      ev.function = r.String(r.Need(e, k, "function"), Reader::Join(k, "function"));
      // The argument is wrapped in a list that holds one element when it was given and none when
      // it was not, so a missing argument differs from an explicit null.
      auto args = std::make_shared<Json>(Json::array());
      if (const Json* arg = r.Find(e, "argument")) args->push_back(*arg);
      ev.args = std::move(args);
      clip.events.push_back(std::move(ev));
    }
    // Unlike keys, events may be listed in any order. The sort is stable, so events at the same
    // time keep their order from the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return clip;
}

std::vector<AnimationClip> ParseClips(const Reader& r, const Json& in, const std::string& key) {
  if (!in.is_object()) r.Fail(key, "expected an object of clips by name");
  std::vector<AnimationClip> clips;
  // This JSON type iterates an object's members sorted by name, so clip indices follow the names
  // and not the order in the file. Adding a clip can shift the indices of others; refer to clips
  // by name outside the built tables.
  for (const auto& [name, value] : in.items()) clips.push_back(ParseClip(r, name, value, Reader::Join(key, name)));
  return clips;
}

int ParameterIndex(const Reader& r, const AnimatorController& c, const Json& in, const std::string& key,
                   AnimatorParameterType type) {
  std::string name = r.String(in, key);
  // The lookup goes by hash, and the parameters must already be in the controller. Checking the
  // type here means that conditions and blends can read the stored float without asking what kind
  // it is.
  int index = c.FindParameter(ParameterHash(name));
  if (index < 0) r.Fail(key, "no parameter named \"" + name + "\"");
  if (c.parameters[index].type != type)
    r.Fail(key, "parameter \"" + name + "\" is not a " + (type == AnimatorParameterType::Bool ? "bool" : "float"));
  return index;
}

int ClipIndex(const Reader& r, const AnimatorController& c, const Json& in, const std::string& key) {
  std::string name = r.String(in, key);
  int index = c.FindClip(name);
  if (index < 0) r.Fail(key, "no clip named \"" + name + "\"");
  return index;
}

AnimatorState ParseState(const Reader& r, const AnimatorController& c, const Json& in, const std::string& key) {
  r.Keys(in, key, {"name", "clip", "speed", "loop", "blend"});
  AnimatorState s;
  s.name = r.String(r.Need(in, key, "name"), Reader::Join(key, "name"));
  s.hash = ParameterHash(s.name);
  s.speed = r.OptNumber(in, key, "speed", 1);
  if (s.speed < 0) r.Fail(Reader::Join(key, "speed"), "must be >= 0");
  const Json* clip = r.Find(in, "clip");
  const Json* blend = r.Find(in, "blend");
  // The two tests are equal when both keys are present or both are missing, so this one comparison
  // rejects either case.
  if ((clip != nullptr) == (blend != nullptr)) r.Fail(key, "a state has either \"clip\" or \"blend\"");
  int firstClip = 0;
  if (clip) {
    s.clip = firstClip = ClipIndex(r, c, *clip, Reader::Join(key, "clip"));
  } else {
    const std::string bk = Reader::Join(key, "blend");
    r.Keys(*blend, bk, {"parameters", "clips"});
    const std::string pk = Reader::Join(bk, "parameters");
    const Json& params = r.Array(r.Need(*blend, bk, "parameters"), pk);
    if (params.empty() || params.size() > 2) r.Fail(pk, "one or two float parameters");
    s.blendX = ParameterIndex(r, c, params[0], Reader::Index(pk, 0), AnimatorParameterType::Float);
    // blendY is assigned only when a second parameter is named. Its sign is what later tells a
    // two-dimensional blend from a line.
    if (params.size() == 2) s.blendY = ParameterIndex(r, c, params[1], Reader::Index(pk, 1), AnimatorParameterType::Float);
    const std::string ck = Reader::Join(bk, "clips");
    const Json& points = r.Array(r.Need(*blend, bk, "clips"), ck);
    if (points.empty()) r.Fail(ck, "needs at least one clip");
    for (size_t i = 0; i < points.size(); ++i) {
      const std::string k = Reader::Index(ck, i);
      r.Keys(points[i], k, {"clip", "position"});
      AnimatorBlendPoint p;
      p.clip = ClipIndex(r, c, r.Need(points[i], k, "clip"), Reader::Join(k, "clip"));
      const Json& pos = r.Need(points[i], k, "position");
      const std::string posk = Reader::Join(k, "position");
      // With one parameter a position may be written 0.5 or [0.5], and y becomes 0. With two it
      // must be a pair such as [0.5, 1].
      const size_t dims = s.blendY >= 0 ? 2 : 1;
      if (pos.is_number() && dims == 1) {
        p.position = {r.Number(pos, posk), 0};
      } else if (pos.is_array() && pos.size() == dims) {
        p.position = {r.Number(pos[0], posk), dims == 2 ? r.Number(pos[1], posk) : 0.0f};
      } else {
        r.Fail(posk, dims == 2 ? "expected [x, y]" : "expected a number");
      }
      s.blend.push_back(p);
    }
    firstClip = s.blend[0].clip;
  }
  // A state loops as its clip does, or as the first clip of its blend does, unless it has a "loop"
  // of its own. The order matters: the state's value has to overwrite the inherited one.
  s.loop = c.clips[firstClip].loop;
  if (const Json* loop = r.Find(in, "loop")) s.loop = r.Bool(*loop, Reader::Join(key, "loop"));
  return s;
}

int StateIndex(const Reader& r, const AnimatorLayer& layer, const Json& in, const std::string& key, bool allowAny) {
  std::string name = r.String(in, key);
  // -1 stands for any state and is accepted only for the source of a transition, as a target has
  // to be one definite state. Finish reads a negative source as matching from everywhere.
  if (allowAny && name == "*") return -1;
  for (size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == name) return static_cast<int>(i);
  r.Fail(key, "no state named \"" + name + "\" in layer \"" + layer.name + "\"");
}

AnimatorTransition ParseTransition(const Reader& r, const AnimatorController& c, const AnimatorLayer& layer,
                                   const Json& in, const std::string& key) {
  r.Keys(in, key, {"from", "to", "duration", "exitTime", "conditions"});
  AnimatorTransition t;
  t.from = StateIndex(r, layer, r.Need(in, key, "from"), Reader::Join(key, "from"), true);
  t.to = StateIndex(r, layer, r.Need(in, key, "to"), Reader::Join(key, "to"), false);
  t.duration = r.OptNumber(in, key, "duration", 0);
  if (t.duration < 0) r.Fail(Reader::Join(key, "duration"), "must be >= 0");
  // A negative exit time means that there is none, so 0 is a real exit time and not the same as
  // leaving the key out.
  t.exitTime = r.OptNumber(in, key, "exitTime", -1);
  if (const Json* conds = r.Find(in, "conditions")) {
    const std::string ck = Reader::Join(key, "conditions");
    for (size_t i = 0; i < r.Array(*conds, ck).size(); ++i) {
      const std::string k = Reader::Index(ck, i);
      const Json& cj = (*conds)[i];
      r.Keys(cj, k, {"parameter", "is", "greater", "less"});
      AnimatorCondition cond;
      const Json& param = r.Need(cj, k, "parameter");
      // The operator decides which type the parameter must have: "is" needs a bool, while
      // "greater" and "less" need a float.
      if (const Json* is = r.Find(cj, "is")) {
        cond.parameter = ParameterIndex(r, c, param, Reader::Join(k, "parameter"), AnimatorParameterType::Bool);
        cond.op = r.Bool(*is, Reader::Join(k, "is")) ? AnimatorCondition::Op::IsTrue : AnimatorCondition::Op::IsFalse;
      } else if (const Json* gt = r.Find(cj, "greater")) {
        cond.parameter = ParameterIndex(r, c, param, Reader::Join(k, "parameter"), AnimatorParameterType::Float);
        cond.op = AnimatorCondition::Op::Greater;
        cond.threshold = r.Number(*gt, Reader::Join(k, "greater"));
      } else if (const Json* lt = r.Find(cj, "less")) {
        cond.parameter = ParameterIndex(r, c, param, Reader::Join(k, "parameter"), AnimatorParameterType::Float);
        cond.op = AnimatorCondition::Op::Less;
        cond.threshold = r.Number(*lt, Reader::Join(k, "less"));
      } else {
        r.Fail(k, "needs \"is\", \"greater\" or \"less\"");
      }
      t.conditions.push_back(cond);
    }
  }
  // With neither conditions nor an exit time nothing would hold the transition back, so its source
  // state could be left as soon as it was entered.
  if (t.conditions.empty() && t.exitTime < 0) r.Fail(key, "a transition needs conditions or an exitTime");
  return t;
}

bool PathUnder(const std::string& path, const std::string& prefix) {
  // Matches whole path parts: the prefix "Arm" covers "Arm" and "Arm/Hand" but not "Armor". An
  // empty prefix covers every path.
  if (prefix.empty() || path == prefix) return true;
  // The size test comes first because it makes the read of the character after the prefix valid.
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

AnimatorTrackView TrackView(const AnimationTrack& t, uint32_t channel) {
  AnimatorTrackView view;
  // The view borrows the track's arrays, so the track must outlive it and must not grow. Taking
  // the shorter of the two sizes keeps every key index valid in both.
  view.times = t.times.data();
  view.values = t.values.data();
  view.keyCount = static_cast<uint32_t>(std::min(t.times.size(), t.values.size()));
  view.channel = channel;
  view.property = t.property;
  // Each key is compared with the first, exactly and axis by axis, into bits 1, 2 and 4 for x, y
  // and z. Keys (0, 10, 0) and (0, 40, 0) give 2: only y turns.
  for (uint32_t k = 1; k < view.keyCount; ++k) {
    const Vector3 a = view.values[0], b = view.values[k];
    if (a.x != b.x) view.varyingAxes |= 1;
    if (a.y != b.y) view.varyingAxes |= 2;
    if (a.z != b.z) view.varyingAxes |= 4;
  }
  view.constant = view.varyingAxes == 0 && view.keyCount > 0;
  // The axis bits and the values below serve rotations only. Positions and scales keep just the
  // constant flag.
  if (t.property != AnimatedProperty::LocalRotation) {
    view.varyingAxes = 0;
    return view;
  }
  // The sines and cosines are those of the first key. For an axis that does not vary they hold for
  // the whole track, so playback has no need to work them out again.
  const Vector3 first = view.keyCount > 0 ? view.values[0] : Vector3{};
  HalfAngleSinCos(first.x, view.halfSin[0], view.halfCos[0]);
  HalfAngleSinCos(first.y, view.halfSin[1], view.halfCos[1]);
  HalfAngleSinCos(first.z, view.halfSin[2], view.halfCos[2]);
  // Only a mask with a single bit names a lone axis: 2 gives axis 1, while 3 or 5 leaves loneAxis
  // unset.
  for (int8_t k = 0; k < 3; ++k)
    if (view.varyingAxes == (1u << k)) view.loneAxis = k;
  // Each component of the rotation is linear in the sine and cosine of any one half angle.
  // Evaluating it with (sin, cos) as (0, 1) and then (1, 0) yields two fixed quaternions, and the
  // rotation at half angle h is alongCos * cos h + alongSin * sin h. With only y turning and x and
  // z at 0, these are (0, 0, 0, 1) and (0, 1, 0, 0).
  if (view.loneAxis >= 0) {
    float s[3] = {view.halfSin[0], view.halfSin[1], view.halfSin[2]};
    float c[3] = {view.halfCos[0], view.halfCos[1], view.halfCos[2]};
    s[view.loneAxis] = 0, c[view.loneAxis] = 1;
    view.alongCos = AnimatorTrackView::EulerFromHalfAngles(s, c);
    s[view.loneAxis] = 1, c[view.loneAxis] = 0;
    view.alongSin = AnimatorTrackView::EulerFromHalfAngles(s, c);
  }
  // As a part stores it: normalised until normalising changes it no more, so a part already
  // holding it compares equal bit for bit.
  Quaternion q = view.Rotation(first).normalized();
  // The bound ends the loop even if rounding keeps the value from settling.
  for (int i = 0; i < 4; ++i) {
    const Quaternion again = q.normalized();
    if (again.x == q.x && again.y == q.y && again.z == q.z && again.w == q.w) break;
    q = again;
  }
  view.constantRotation = q;
  return view;
}

// The rotation of Euler half angles h (x, y, z), in double: Quaternion::Euler's yaw * pitch * roll.
Quaternion EulerOfHalfAngles(const double h[3]) {
  // Each term holds one sine or cosine per axis. Adding a quarter turn to a half angle turns its
  // sine into the cosine and its cosine into minus the sine, which is what AddTurns relies on for
  // its shifted rotations.
  const double sx = std::sin(h[0]), cx = std::cos(h[0]), sy = std::sin(h[1]), cy = std::cos(h[1]);
  const double sz = std::sin(h[2]), cz = std::cos(h[2]);
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

// A rotation track's turns when it turns one or two axes (each key's rotations worked out in
// double, so they are as close as float holds them), and the series reach its frames need; the
// other rotations' reach from their turning axes' half angles.
void AddTurns(AnimatorTrackView& view, std::vector<AnimatorTurnKey>& turns, std::vector<uint32_t>& firstTurn) {
  // Pushed before the early return, so firstTurn has one entry per track, including tracks that
  // add no turns. Without that, the offsets of later tracks would no longer line up with their
  // views.
  firstTurn.push_back(static_cast<uint32_t>(turns.size()));
  if (view.property != AnimatedProperty::LocalRotation || view.constant) return;
  // Turns degrees straight into half angles in radians: 90 becomes about 0.785. kQuarter is added
  // to such half angles.
  constexpr double kHalfRadians = 3.14159265358979323846 / 360, kQuarter = 3.14159265358979323846 / 2;
  auto half = [&](uint32_t key, int k) {
    const Vector3 v = view.values[key];
    return (k == 0 ? v.x : k == 1 ? v.y : v.z) * kHalfRadians;
  };
  int axes[3], count = 0;
  for (int k = 0; k < 3; ++k)
    if (view.varyingAxes & (1u << k)) axes[count++] = k;
  double widest = 0;
  // With three turning axes no turn keys are stored, and turnAxes is left alone. The series must
  // then reach the largest half angle itself, not just half the distance between two keys.
  if (count > 2) {
    for (uint32_t key = 0; key < view.keyCount; ++key)
      for (int i = 0; i < count; ++i) widest = std::max(widest, std::fabs(half(key, axes[i])));
    view.seriesReach = SinCosReachFor(static_cast<float>(widest));
    return;
  }
  view.turnAxes = static_cast<uint8_t>(count);
  for (uint32_t key = 0; key < view.keyCount; ++key) {
    AnimatorTurnKey turn;
    double h[3] = {half(key, 0), half(key, 1), half(key, 2)};
    for (int i = 0; i < count; ++i) {
      // An entry covers the span from its key to the next, and the last key has no span, so its
      // reach is 0. For y going from 10 to 40 degrees the half angles are 0.0873 and 0.3491, so
      // reach is 0.2618 and halfReach 0.1309.
      const double reach = key + 1 < view.keyCount ? half(key + 1, axes[i]) - h[axes[i]] : 0.0;
      turn.reach[i] = static_cast<float>(reach);
      turn.halfReach[i] = turn.reach[i] / 2;
      // Moves the base to the middle of the span, 0.2182 in that example, so offsets stay within
      // plus or minus 0.1309 and the series can be short. The rounded float is added back, not the
      // double, so the base agrees with the halfReach that is stored.
      h[axes[i]] += static_cast<double>(turn.halfReach[i]);
      widest = std::max(widest, std::fabs(reach) / 2);
    }
    // One axis needs two rotations and two axes need four. By the angle sum rules, a turn of a on
    // the first axis and b on the second is cos a cos b * q[0] + cos a sin b * q[1] + sin a cos b
    // * q[2] + sin a sin b * q[3], so no Euler product is needed per frame.
    for (int j = 0; j < (1 << count); ++j) {
      // Bit 0 of j: the last turning axis a quarter on; bit 1: the first (as TurnAt mixes them).
      double on[3] = {h[0], h[1], h[2]};
      if (count == 1 && (j & 1)) on[axes[0]] += kQuarter;
      if (count == 2 && (j & 1)) on[axes[1]] += kQuarter;
      if (count == 2 && (j & 2)) on[axes[0]] += kQuarter;
      turn.q[j] = EulerOfHalfAngles(on);
    }
    turns.push_back(turn);
  }
  view.seriesReach = SinCosReachFor(static_cast<float>(widest));
}

// Channels, track-to-channel tables and layer masks for the clip table as it stands.
void Finish(RuntimeAnimatorController& rc) {
  // Expects a fresh object with controller and clips already set: channels are appended to, not
  // cleared. The steps depend on each other, as masks need the full channel list and track views
  // need the masks.
  const AnimatorController& c = *rc.controller;
  rc.trackChannels.assign(rc.clips.size(), {});
  for (size_t i = 0; i < rc.clips.size(); ++i) {
    // A channel is one path and property pair, shared by the clips that animate it. Numbers follow
    // first use in this clip table, so an override set with other clips can number its channels
    // differently from its base.
    for (const AnimationTrack& track : rc.clips[i]->tracks) {
      int found = -1;
      for (size_t ch = 0; ch < rc.channels.size(); ++ch)
        if (rc.channels[ch].path == track.path && rc.channels[ch].property == track.property) found = static_cast<int>(ch);
      if (found < 0) {
        found = static_cast<int>(rc.channels.size());
        rc.channels.push_back({track.path, track.property});
      }
      rc.trackChannels[i].push_back(found);
    }
  }
  rc.layerChannels.assign(c.layers.size(), std::vector<uint8_t>(rc.channels.size(), 0));
  for (size_t l = 0; l < c.layers.size(); ++l)
    for (size_t ch = 0; ch < rc.channels.size(); ++ch) {
      const auto& mask = c.layers[l].mask;
      // A layer without a mask may move everything; otherwise one matching prefix is enough.
      bool allowed = mask.empty();
      for (const std::string& prefix : mask) allowed = allowed || PathUnder(rc.channels[ch].path, prefix);
      rc.layerChannels[l][ch] = allowed ? 1 : 0;
    }
  // Starts at 1 because a state with a lone clip has an empty blend list but still needs room for
  // one weight.
  rc.maxBlendPoints = 1;
  for (const AnimatorLayer& layer : c.layers)
    for (const AnimatorState& s : layer.states) rc.maxBlendPoints = std::max(rc.maxBlendPoints, s.blend.size());
  rc.tracks.clear();
  rc.turnKeys.clear();
  rc.clipTracks.assign(rc.clips.size(), {0, 0});
  rc.clipOpenOnFirstLayer.assign(rc.clips.size(), 1);
  rc.clipTurnTracks.assign(rc.clips.size(), 0);
  std::vector<uint32_t> firstTurn;
  for (size_t i = 0; i < rc.clips.size(); ++i) {
    const auto& tracks = rc.clips[i]->tracks;
    rc.clipTracks[i] = {static_cast<uint32_t>(rc.tracks.size()), static_cast<uint32_t>(tracks.size())};
    for (size_t k = 0; k < tracks.size(); ++k) {
      const AnimationTrack& t = tracks[k];
      const int channel = rc.trackChannels[i][k];
      rc.tracks.push_back(TrackView(t, static_cast<uint32_t>(channel)));
      AddTurns(rc.tracks.back(), rc.turnKeys, firstTurn);
      // One track that the first layer's mask shuts out is enough to clear the flag for the whole
      // clip.
      if (!c.layers.empty() && !rc.layerChannels[0][channel]) rc.clipOpenOnFirstLayer[i] = 0;
    }
    // The turning rotations first, so posing walks them without asking what each track is. Only
    // when every track has a channel of its own: of two on one channel the later one wins.
    const uint32_t begin = rc.clipTracks[i].first, end = begin + rc.clipTracks[i].second;
    bool distinct = true;
    for (uint32_t a = begin; a < end && distinct; ++a)
      for (uint32_t b = a + 1; b < end && distinct; ++b) distinct = rc.tracks[a].channel != rc.tracks[b].channel;
    // Such a clip keeps its tracks in file order, and its count of leading turn tracks stays 0.
    if (!distinct) continue;
    std::vector<std::pair<AnimatorTrackView, uint32_t>> order;
    // Each view travels with its turn offset; moving the views alone would later attach the wrong
    // turn keys. The partition is stable, so both groups keep their inner order. Afterwards the
    // views no longer match the order of the clip's tracks or of trackChannels, so take the
    // channel from the view.
    for (uint32_t k = begin; k < end; ++k) order.emplace_back(rc.tracks[k], firstTurn[k]);
    const auto turning = std::stable_partition(order.begin(), order.end(), [](const auto& t) { return t.first.turnAxes > 0; });
    rc.clipTurnTracks[i] = static_cast<uint32_t>(turning - order.begin());
    for (uint32_t k = begin; k < end; ++k) std::tie(rc.tracks[k], firstTurn[k]) = order[k - begin];
  }
  // The turn table is complete: now its keys stay where they are.
  for (size_t k = 0; k < rc.tracks.size(); ++k)
    if (rc.tracks[k].turnAxes > 0) rc.tracks[k].turns = rc.turnKeys.data() + firstTurn[k];
  rc.keyTimes.clear();
  rc.clipKeyTimes.assign(rc.clips.size(), {0, 0});
  rc.maxKeyTimesPerClip = 0;
  for (size_t i = 0; i < rc.clips.size(); ++i) {
    const uint32_t first = static_cast<uint32_t>(rc.keyTimes.size());
    // Tracks of one clip with identical key times share a list, so a position in time need be
    // searched only once for them. Indices count from the clip's first list: two tracks keyed at
    // 0, 0.5, 1 and a third at 0, 1 get 0, 0 and 1.
    const auto [firstTrack, count] = rc.clipTracks[i];
    for (uint32_t k = firstTrack; k < firstTrack + count; ++k) {
      AnimatorTrackView& track = rc.tracks[k];
      // The current size doubles as "not found", and it is also the index the new list gets if one
      // is added.
      uint32_t found = static_cast<uint32_t>(rc.keyTimes.size());
      for (uint32_t j = first; j < rc.keyTimes.size(); ++j)
        if (rc.keyTimes[j].keyCount == track.keyCount &&
            std::equal(track.times, track.times + track.keyCount, rc.keyTimes[j].times))
          found = j;
      if (found == rc.keyTimes.size()) rc.keyTimes.push_back({track.times, track.keyCount});
      track.keyTimes = found - first;
    }
    rc.clipKeyTimes[i] = {first, static_cast<uint32_t>(rc.keyTimes.size()) - first};
    rc.maxKeyTimesPerClip = std::max<size_t>(rc.maxKeyTimesPerClip, rc.clipKeyTimes[i].second);
  }
  rc.states.assign(c.layers.size(), {});
  rc.leavingTransitions.assign(c.layers.size(), {});
  for (size_t l = 0; l < c.layers.size(); ++l) {
    const AnimatorLayer& layer = c.layers[l];
    std::vector<uint32_t>& leaving = rc.leavingTransitions[l];
    for (size_t si = 0; si < layer.states.size(); ++si) {
      const AnimatorState& s = layer.states[si];
      AnimatorStateView view;
      view.speed = s.speed;
      // Only a lone clip gives its state a fixed length here. Events are noted for both kinds of
      // state, and one blended clip with events is enough.
      if (s.clip >= 0) {
        view.length = rc.clips[s.clip]->length;
        view.events = !rc.clips[s.clip]->events.empty();
      }
      for (const AnimatorBlendPoint& p : s.blend) view.events = view.events || !rc.clips[p.clip]->events.empty();
      view.firstTransition = static_cast<uint32_t>(leaving.size());
      for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
        const AnimatorTransition& t = layer.transitions[ti];
        // Skips transitions out of other states and those that lead back to this one, so an
        // any-state transition never restarts its own target. For 0 to 1, any to 2 and 1 to 0,
        // state 0 gets transitions 0 and 1, state 1 gets 1 and 2, and state 2 gets none. File
        // order is kept.
        if ((t.from >= 0 && t.from != static_cast<int>(si)) || t.to == static_cast<int>(si)) continue;
        leaving.push_back(static_cast<uint32_t>(ti));
        view.timed = view.timed || t.exitTime >= 0;
      }
      view.transitionCount = static_cast<uint32_t>(leaving.size()) - view.firstTransition;
      rc.states[l].push_back(view);
    }
  }
}

}  // namespace

int AnimatorController::FindClip(std::string_view name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

// Only hashes are compared, so two names with the same hash would be one parameter. The parser
// prevents that by refusing a second parameter with a hash already taken.
int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& in, const std::string& file) {
  Reader r(file);
  r.Keys(in, "", {"parameters", "layers", "clips"});
  auto c = std::make_shared<AnimatorController>();
  c->path = file;
  if (const Json* clips = r.Find(in, "clips")) c->clips = ParseClips(r, *clips, "clips");
  if (const Json* params = r.Find(in, "parameters")) {
    for (size_t i = 0; i < r.Array(*params, "parameters").size(); ++i) {
      const std::string k = Reader::Index("parameters", i);
      const Json& p = (*params)[i];
      r.Keys(p, k, {"name", "type", "default"});
      AnimatorParameterDef def;
      def.name = r.String(r.Need(p, k, "name"), Reader::Join(k, "name"));
      def.hash = ParameterHash(def.name);
      if (c->FindParameter(def.hash) >= 0) r.Fail(Reader::Join(k, "name"), "a second parameter named \"" + def.name + "\"");
      const std::string type = r.String(r.Need(p, k, "type"), Reader::Join(k, "type"));
      if (type == "bool") def.type = AnimatorParameterType::Bool;
      else if (type == "float") def.type = AnimatorParameterType::Float;
      else r.Fail(Reader::Join(k, "type"), "expected bool or float, got \"" + type + "\"");
      if (const Json* d = r.Find(p, "default"))
        def.defaultValue = def.type == AnimatorParameterType::Bool ? (r.Bool(*d, Reader::Join(k, "default")) ? 1.0f : 0.0f)
                                                                   : r.Number(*d, Reader::Join(k, "default"));
      c->parameters.push_back(std::move(def));
    }
  }
  const Json& layers = r.Array(r.Need(in, "", "layers"), "layers");
  if (layers.empty()) r.Fail("layers", "needs at least one layer");
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string k = Reader::Index("layers", i);
    const Json& l = layers[i];
    r.Keys(l, k, {"name", "weight", "mask", "states", "transitions"});
    AnimatorLayer layer;
    layer.name = r.String(r.Need(l, k, "name"), Reader::Join(k, "name"));
    // The first layer starts at full weight and the others at 0, so an added layer has no effect
    // until its weight is raised here or at run time.
    layer.weight = r.OptNumber(l, k, "weight", i == 0 ? 1.0f : 0.0f);
    if (layer.weight < 0 || layer.weight > 1) r.Fail(Reader::Join(k, "weight"), "must be within 0..1");
    if (const Json* mask = r.Find(l, "mask")) {
      const std::string mk = Reader::Join(k, "mask");
      for (size_t j = 0; j < r.Array(*mask, mk).size(); ++j) layer.mask.push_back(r.String((*mask)[j], Reader::Index(mk, j)));
    }
    const std::string sk = Reader::Join(k, "states");
    const Json& states = r.Array(r.Need(l, k, "states"), sk);
    if (states.empty()) r.Fail(sk, "needs at least one state");
    for (size_t j = 0; j < states.size(); ++j) {
      AnimatorState s = ParseState(r, *c, states[j], Reader::Index(sk, j));
      for (const AnimatorState& other : layer.states)
        if (other.name == s.name) r.Fail(Reader::Index(sk, j), "a second state named \"" + s.name + "\"");
      layer.states.push_back(std::move(s));
    }
    if (const Json* transitions = r.Find(l, "transitions")) {
      const std::string tk = Reader::Join(k, "transitions");
      // The layer's states are complete by now, so a transition may name a state listed after the
      // one it leaves.
      for (size_t j = 0; j < r.Array(*transitions, tk).size(); ++j)
        layer.transitions.push_back(ParseTransition(r, *c, layer, (*transitions)[j], Reader::Index(tk, j)));
    }
    c->layers.push_back(std::move(layer));
  }
  return c;
}

std::shared_ptr<const RuntimeAnimatorController> BuildRuntimeController(
    std::shared_ptr<const AnimatorController> controller, std::string path) {
  auto rc = std::make_shared<RuntimeAnimatorController>();
  rc->path = std::move(path);
  rc->controller = std::move(controller);
  // These point into the controller's own clip list, which the shared pointer above keeps alive.
  // The slot number equals the clip index that states use.
  for (const AnimationClip& clip : rc->controller->clips) rc->clips.push_back(&clip);
  Finish(*rc);
  return rc;
}

std::shared_ptr<const RuntimeAnimatorController> ParseAnimatorOverride(
    std::shared_ptr<const RuntimeAnimatorController> base, const nlohmann::json& in, const std::string& file) {
  Reader r(file);
  auto rc = std::make_shared<RuntimeAnimatorController>();
  rc->path = file;
  rc->controller = base->controller;
  // Starting from the base's table keeps the swaps the base made: if it replaced "run" and this
  // set does not mention "run", that replacement still plays.
  rc->clips = base->clips;
  // The list is complete before a pointer into it is taken below, because growing it later would
  // move the clips.
  if (const Json* clips = r.Find(in, "clips")) rc->ownClips = ParseClips(r, *clips, "clips");
  if (const Json* swaps = r.Find(in, "overrides")) {
    if (!swaps->is_object()) r.Fail("overrides", "expected an object of clip name -> replacement clip name");
    for (const auto& [from, to] : swaps->items()) {
      const std::string key = Reader::Join("overrides", from);
      // The slot is found by the clip's name in the original controller, even when the base has
      // already put another clip there.
      int slot = rc->controller->FindClip(from);
      if (slot < 0) r.Fail(key, "the base controller has no clip named \"" + from + "\"");
      const std::string name = r.String(to, key);
      const AnimationClip* replacement = nullptr;
      // A name is looked up in this set first, then in its bases from the nearest outward, then
      // among the controller's original clips. Mapping "walk" to "run" can thus give the original
      // "run" only when no set in the chain has a clip of that name.
      for (const AnimationClip& own : rc->ownClips)
        if (own.name == name) replacement = &own;
      if (!replacement) {
        for (const RuntimeAnimatorController* at = base.get(); at && !replacement; at = at->base.get())
          for (const AnimationClip& own : at->ownClips)
            if (own.name == name) replacement = &own;
      }
      if (!replacement) {
        int index = rc->controller->FindClip(name);
        if (index >= 0) replacement = &rc->controller->clips[index];
      }
      if (!replacement) r.Fail(key, "no clip named \"" + name + "\" in the set or its base");
      rc->clips[slot] = replacement;
    }
  }
  // Moved last because the search above still walks the base. Keeping it is needed for lifetime
  // too, since slots may point at clips that the base or one of its own bases owns.
  rc->base = std::move(base);
  Finish(*rc);
  return rc;
}

}  // namespace evac
