/*
 * Turns each decoded message into handler calls. Process runs Dispatch, which calls Notify first,
 * then parses the address and branches to sfx, event or plain commands. Decibels are clamped
 * before they become a gain. A bad number or an unknown event command throws, and Process turns
 * that into one ReportError call; Notice only calls Notify.
 */
#include "osc/osc_command_processor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vemo::osc {

namespace {

// Decibels outside this range are bounded before they are truncated or turned into a gain, so that
// the conversion is defined and the gain finite.
constexpr float kDecibelLimit = 200.0F;

// Every argument type is read through toFloat32, and a NaN or infinity throws, so the message is
// reported rather than carried out.
float FiniteFloat(const OscParam& argument)
{
    const float value = argument.toFloat32();
    if (!std::isfinite(value)) {
        throw std::runtime_error("OSC argument is not a finite number.");
    }
    return value;
}

bool IsNumber(const OscParam& argument)
{
    return argument.type() == kOscTypeInt32 || argument.type() == kOscTypeFloat32;
}

// For example, 500 becomes 200 and -1e9 becomes -200, while a NaN throws in FiniteFloat before the
// clamp.
float BoundedDecibels(const OscParam& argument)
{
    return std::clamp(FiniteFloat(argument), -kDecibelLimit, kDecibelLimit);
}

// The gain of whole decibels: the value is truncated toward zero.
double WholeDecibelGain(const OscParam& argument)
{
    // Worked: -3.7 becomes -3 and 2.9 becomes 2 before DbToGain.
    return DbToGain(static_cast<int>(BoundedDecibels(argument)));
}

} // namespace

OscCommandProcessor::OscCommandProcessor(std::unique_ptr<OscProcInterface> handlers)
    : handlers_(std::move(handlers))
{
}

void OscCommandProcessor::Process(const OscMessage& message) noexcept
{
    if (!handlers_) {
        return;
    }
    try {
        Dispatch(message);
    } catch (const std::exception& error) {
        // ReportError may throw too; this inner catch keeps that from leaving a noexcept function,
        // which would end the program.
        try {
            handlers_->ReportError(error.what(), kProcessErrorTitle);
        } catch (const std::exception&) {
            // A handler that cannot report has nothing left to tell; the next message is handled as usual.
        }
    }
}

void OscCommandProcessor::Notice(const OscMessage& message) noexcept
{
    if (!handlers_) {
        return;
    }
    try {
        handlers_->Notify(message);
    } catch (const std::exception&) {
        // Only a sign that something arrived: nothing else to tell.
    }
}

void OscCommandProcessor::Dispatch(const OscMessage& message)
{
    // Notify comes before parsing, so even a message whose command matches nothing below is still
    // told to the handlers.
    handlers_->Notify(message);
    const OscAddress address = ParseOscAddress(message.address);
    if (address.isSfx) {
        if (message.arguments.empty()) {
            ProcessSfx(address);
        } else {
            ProcessSfxArgs(address, message.arguments);
        }
    } else if (address.isEvent) {
        ProcessEvent(address);
    } else {
        ProcessCommand(address, message.arguments);
    }
}

void OscCommandProcessor::ProcessCommand(const OscAddress& address, const OscArguments& arguments)
{
    // A command that matches none of these names is ignored without any error.
    const std::string& command = address.command;
    if (command == "advance" || command == "go") {
        handlers_->Advance(address.show, address.song);
    } else if (command == "fadeout") {
        // A missing or non-numeric first argument keeps the 0.25-second default instead of being
        // refused.
        float seconds = 0.25F;
        if (!arguments.empty() && IsNumber(*arguments[0])) {
            seconds = FiniteFloat(*arguments[0]);
        }
        handlers_->FadeOut(address.show, address.song, seconds);
    } else if (command == "fadeto") {
        float seconds = 0.25F;
        float gain = 0.5F;
        // Only exactly two arguments (decibels, then seconds) replace both defaults; with one or
        // three, both defaults are kept.
        if (arguments.size() == 2) {
            gain = static_cast<float>(WholeDecibelGain(*arguments[0]));
            seconds = FiniteFloat(*arguments[1]);
        }
        handlers_->FadeTo(address.show, address.song, seconds, gain, false);
    } else if (command == "stop") {
        handlers_->Stop(address.show, address.song);
        ProcessSfx(ParseOscAddress("/vemo/sfx/*/stop"));
    } else if (command == "play") {
        handlers_->Play(address.show, address.song);
    } else if (command == "pause") {
        handlers_->Pause(address.show, address.song);
    } else if (command == "volume") {
        float gain = 1.0F;
        if (!arguments.empty() && IsNumber(*arguments[0])) {
            // Unlike fadeto, fractional decibels are kept: -6 gives about 0.501, and 0 gives 1.
            gain = static_cast<float>(std::pow(10.0, BoundedDecibels(*arguments[0]) / 20.0));
        }
        handlers_->Volume(gain);
    }
}

void OscCommandProcessor::ProcessEvent(const OscAddress& address)
{
    if (address.command != "advance" && address.command != "go") {
        throw std::runtime_error("Unknown command for OSC event command.");
    }
    handlers_->GoToEvent(address.show, address.song, address.id);
}

void OscCommandProcessor::ProcessSfx(const OscAddress& address)
{
    if (address.command == "play") {
        handlers_->SfxPlay(address.show, address.id);
    } else if (address.command == "stop") {
        if (address.id == "*") {
            handlers_->SfxStopAll(address.show);
        } else {
            handlers_->SfxStop(address.show, address.id);
        }
    }
}

void OscCommandProcessor::ProcessSfxArgs(const OscAddress& address, const OscArguments& arguments)
{
    if (address.command != "fadeto") {
        return;
    }
    // Unlike the song fadeto, missing arguments are refused here rather than given defaults.
    if (arguments.size() < 2) {
        throw std::runtime_error("OSC sfx fadeto needs two arguments.");
    }
    // Seconds become milliseconds, so 1.5 gives 1500, and they are read before the gain, so a bad
    // time is reported first.
    const float milliseconds = FiniteFloat(*arguments[1]) * 1000.0F;
    const double gain = WholeDecibelGain(*arguments[0]);
    handlers_->SfxFadeTo(address.show, address.id, gain, milliseconds);
}

} // namespace vemo::osc

