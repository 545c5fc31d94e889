/*
 * Holds one edit event of a show: a code, a start tick, an end tick that only region codes keep,
 * an id, and several value slots, of which the code picks the one ValueText shows. Ordering
 * between events goes by start, then code, then id. Comparisons with a bare tick look at start
 * alone, so a sorted sequence of events can be searched by tick. Equality compares every field,
 * whereas ordering looks only at start, code and id.
 */
#include "vemo_core/vemo_event.h"

#include "vemo_core/codes.h"
#include "utilon/cout_buffer.h"
#include "utilon/numeric_string_compare.h"

#include <charconv>
#include <tuple>

namespace cmn {
namespace {

std::string FloatText(float value)
{
    char text[32];
    // 32 characters hold the shortest round-trip text of any float, so result.ptr marks the end of
    // the written text.
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

} // namespace

VemoEvent::VemoEvent(UInt8 code, UInt32 start, UInt32 end, std::string id)
    : code_(code)
    , start_(start)
    , end_(codes::IsRegionCode(code) ? end : 0)
    , id_(std::move(id))
{
}

VemoEvent::~VemoEvent() = default;

UInt32 VemoEvent::abs_time() const
{
    return start_;
}

UInt8 VemoEvent::code() const
{
    return code_;
}

bool VemoEvent::operator<(UInt32 tick) const
{
    return start_ < tick;
}

bool VemoEvent::operator<(const VemoEvent& other) const
{
    // Ids compare as people count ("OSC8" before "OSC10"), so events made one after another at one
    // tick keep the order they were made in; two different ids never compare equal.
    if (std::tie(start_, code_) != std::tie(other.start_, other.code_))
        return std::tie(start_, code_) < std::tie(other.start_, other.code_);
    return utilon::NumericStringCompare()(id_, other.id_);
}

bool VemoEvent::operator>(UInt32 tick) const
{
    return start_ > tick;
}

bool VemoEvent::operator==(const VemoEvent& other) const
{
    // Every slot counts, also those the code does not show, so two events that neither orders
    // before the other can still be unequal here.
    return code_ == other.code_ && id_ == other.id_ && start_ == other.start_ && end_ == other.end_
        && int_ == other.int_ && float_ == other.float_ && text_ == other.text_ && sfx_ == other.sfx_
        && osc_ == other.osc_;
}

bool VemoEvent::operator==(UInt32 tick) const
{
    return start_ == tick;
}

bool VemoEvent::operator>=(UInt32 tick) const
{
    return start_ >= tick;
}

bool VemoEvent::operator<=(UInt32 tick) const
{
    return start_ <= tick;
}

bool VemoEvent::operator!=(const VemoEvent& other) const
{
    return !(*this == other);
}

template<class Stream>
void VemoEvent::WriteTo(Stream& out) const
{
    // Writes the edit name, id, "start-end" and value, such as "<name> OSC8 480-960 <value>"; one
    // template serves both stream types.
    out << codes::EditName(code_) << ' ' << id_ << ' ' << start_ << '-' << end_ << ' ' << ValueText();
}

void VemoEvent::WriteString(std::ostream& out) const
{
    WriteTo(out);
}

void VemoEvent::WriteString(utilon::CoutBuffer& out) const
{
    WriteTo(out);
}

void VemoEvent::start(UInt32 tick)
{
    start_ = tick;
}

UInt32 VemoEvent::start() const
{
    return start_;
}

void VemoEvent::end(UInt32 tick)
{
    // Ignored for point events, so their end stays the 0 the constructor set.
    if (IsPairedEvent())
        end_ = tick;
}

UInt32 VemoEvent::end() const
{
    return end_;
}

void VemoEvent::value(std::string text)
{
    text_ = std::move(text);
}

std::string VemoEvent::value() const
{
    return text_;
}

void VemoEvent::int_value(int value)
{
    int_ = value;
}

int VemoEvent::int_value() const
{
    return int_;
}

void VemoEvent::float_value(double value)
{
    // The double is narrowed to float, so precision beyond a float's is lost.
    float_ = static_cast<float>(value);
}

void VemoEvent::float_value(float value)
{
    float_ = value;
}

float VemoEvent::float_value() const
{
    return float_;
}

void VemoEvent::sfx_properties(const CL::SfxProperties& properties)
{
    sfx_ = properties;
}

CL::SfxProperties VemoEvent::sfx_properties() const
{
    return sfx_;
}

void VemoEvent::osc_properties(const CL::OscProperties& properties)
{
    osc_ = properties;
}

CL::OscProperties VemoEvent::osc_properties() const
{
    return osc_;
}

VEMOVersion VemoEvent::VersionTarget() const
{
    // Every event reports target version 2.0, whatever its code.
    return VEMOVersion{2, 0};
}

bool VemoEvent::IsPairedEvent() const
{
    return codes::IsRegionCode(code_);
}

UInt32 VemoEvent::GetLengthTicks() const
{
    // Gives zero for point events and for a region whose end is not after its start, so the
    // unsigned subtraction cannot wrap: start 500 and end 300 give 0, not a huge count.
    return IsPairedEvent() && end_ > start_ ? end_ - start_ : 0;
}

std::string VemoEvent::ValueText() const
{
    switch (code_) {
    case codes::kTempoScale:
        return FloatText(float_);
    case codes::kMarker:
        return text_;
    case codes::kSfx:
    case codes::kSfxAmbient:
        return sfx_.name();
    case codes::kOsc:
        return osc_.Message();
    case codes::kCaesura:
        // Caesura shows its integer as unsigned, so a negative value prints as a large positive
        // number.
        return std::to_string(static_cast<UInt32>(int_));
    default:
        return std::to_string(int_);
    }
}

} // namespace cmn
