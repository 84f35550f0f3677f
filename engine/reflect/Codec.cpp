/*
 * Does the shared checking and conversion behind the value codecs. Bad input leaves as a
 * ValueError, and callers put the field name or index in front as it passes, so the final message
 * reads as a path to the bad value. Structs recurse through their fields' own setters with the
 * same context, which lets nested references reach the same resolver.
 */
#include "engine/reflect/Codec.h"

namespace evac::codec {

std::string Describe(const Json& value) {
  std::string text = value.dump();
  // Text of 61 characters or more becomes 57 plus the dots, 60 in all.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

void Expected(const char* what, const Json& got) {
  throw ValueError(std::string("expected ") + what + ", got " + Describe(got));
}

float ReadFloat(const Json& in) {
  if (!in.is_number()) Expected("a number", in);
  double v = in.get<double>();
  // Must come before the range check, which NaN would pass because its comparisons are false.
  if (!std::isfinite(v)) Expected("a finite number", in);
  // Beyond the float range the conversion below would be undefined (in practice: infinity).
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) Expected("a number in the float range", in);
  return static_cast<float>(v);
}

// `out` must point at `count` consecutive floats, and `names` must hold as many keys; `count` may
// not exceed 8.
void ReadFloats(const Json& in, float* out, size_t count, const char* what, const char* const* names) {
  if (in.is_array()) {
    if (in.size() != count) Expected(what, in);
    float read[8];  // Vector2..Vector4
    for (size_t i = 0; i < count; ++i) {
      // Checked here as well so the message shows the whole vector's expected shape, not just "a
      // number".
      if (!in[i].is_number()) Expected(what, in);
      read[i] = ReadFloat(in[i]);
    }
    for (size_t i = 0; i < count; ++i) out[i] = read[i];
    return;
  }
  if (in.is_object()) {
    // {"x": 1, "z": 2}: named components, missing ones keep their value. Read aside so a bad
    // key leaves the value whole.
    float read[8];  // Vector2..Vector4
    // Starting from the old value, (5, 6, 7) read with {"x": 1, "z": 2} becomes (1, 6, 2).
    for (size_t i = 0; i < count; ++i) read[i] = out[i];
    for (auto it = in.begin(); it != in.end(); ++it) {
      size_t i = 0;
      while (i < count && it.key() != names[i]) ++i;
      if (i == count) Expected(what, in);
      read[i] = ReadFloat(it.value());
    }
    for (size_t i = 0; i < count; ++i) out[i] = read[i];
    return;
  }
  Expected(what, in);
}

// A null object gives "?", since both casts then yield null.
std::string PathOf(const Object* object) {
  if (auto* go = dynamic_cast<const GameObject*>(object)) return go->Path();
  if (auto* c = dynamic_cast<const Component*>(object)) return c->gameObject().Path();
  return "?";
}

// Fields absent from the JSON keep their value. Fields are set in place, so those read before a
// bad one stay changed.
void ReadStruct(void* value, const TypeInfo& type, const Json& in, ValueContext& ctx) {
  if (!in.is_object()) Expected(("a " + type.name + " object").c_str(), in);
  for (auto it = in.begin(); it != in.end(); ++it) {
    const FieldInfo* field = type.FindField(it.key());
    if (!field) throw ValueError("unknown field \"" + it.key() + "\" of " + type.name);
    try {
      field->Set(value, it.value(), ctx);
    } catch (const ValueError& e) {
      throw ValueError(it.key() + ": " + e.what());
    }
  }
}

Json WriteStruct(const void* value, const TypeInfo& type) {
  Json out = Json::object();
  for (const FieldInfo* f : type.AllFields()) out[f->name] = f->Get(value);
  return out;
}

}  // namespace evac::codec

namespace evac {

void Codec<Color>::Read(Color& v, const Json& in, ValueContext&) {
  if (in.is_string()) {
    std::string s = in.get<std::string>();
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // "#ff8000" gives 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1. The digit check
      // above ensures stoi sees two hex digits.
      auto channel = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
      v = Color(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f);
      return;
    }
    codec::Expected("a colour [r, g, b(, a)] or \"#rrggbb(aa)\"", in);
  }
  if (!in.is_array() || (in.size() != 3 && in.size() != 4))
    codec::Expected("a colour [r, g, b(, a)] or \"#rrggbb(aa)\"", in);
  // Alpha starts at 1, so a three-element list is opaque.
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < in.size(); ++i) c[i] = codec::ReadFloat(in[i]);
  v = Color(c[0], c[1], c[2], c[3]);
}

}  // namespace evac
