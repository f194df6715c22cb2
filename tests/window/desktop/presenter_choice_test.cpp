// The order in which the drawing device's ways are tried: for each kind of machine, which
// attempts are made, in which order, and which way is kept.
#include "window/desktop/presenter_choice.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

namespace kvondaci {
namespace {

using Attempt = PresenterAttempt;
using Way = PresenterWay;

// What each attempt would find on a machine; an attempt it does not list fails.
struct Machine {
  bool RendererAsked = false;
  bool HasGpu = false;
  bool HasSoftwareDriver = true;
  // What an attempt answers, which is not always good news: true for VsyncOnSoftwareGl means the
  // renderer just made draws on the processor.
  std::map<Attempt, bool> Finds;
};

struct Outcome {
  std::vector<Attempt> Attempts;
  // Empty when the rule ran out of attempts without keeping a way.
  std::optional<Way> Kept;
};

// Answers the rule's attempts from the machine until it keeps a way or finds none; an attempt
// asked twice, or one that makes no sense yet, fails the test.
Outcome Choose(const Machine& machine) {
  // The result slots start empty, and that differs from false: empty means not tried yet, false
  // means tried and failed. The rule is asked again after each answer and sees all the answers so
  // far.
  PresenterChoiceInputs known;
  known.RendererAsked = machine.RendererAsked;
  known.HasGpu = machine.HasGpu;
  known.HasSoftwareDriver = machine.HasSoftwareDriver;
  Outcome outcome;
  // Each pass either returns or fills one empty slot, so with six slots the loop ends even if the
  // rule never settles.
  for (;;) {
    const PresenterChoice choice = NextPresenterChoice(known);
    // At most one of the two may be set. Neither set is a valid end: nothing on this machine
    // draws. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_FALSE(choice.Attempt && choice.Way) << "an attempt and a way at once";
    if (!choice.Attempt) {
      outcome.Kept = choice.Way;
      return outcome;
    }
    const Attempt attempt = *choice.Attempt;
    outcome.Attempts.push_back(attempt);
    const auto it = machine.Finds.find(attempt);
    // An attempt missing from the map counts as failed, so a case lists only what succeeds.
    const bool found = it != machine.Finds.end() && it->second;
    // Every attempt needs its own case in the switch, because the pointer is dereferenced right
    // after it.
    std::optional<bool>* slot = nullptr;
    switch (attempt) {
    case Attempt::WindowSurface:
      slot = &known.WindowSurface;
      break;
    case Attempt::SoftwareRenderer:
      EXPECT_TRUE(machine.HasSoftwareDriver) << "the software renderer tried without its driver";
      slot = &known.SoftwareRenderer;
      break;
    case Attempt::VsyncRenderer:
      slot = &known.VsyncRenderer;
      break;
    case Attempt::VsyncOnSoftwareGl:
      // This attempt inspects the renderer made by VsyncRenderer, so that one must have succeeded
      // first.
      EXPECT_EQ(known.VsyncRenderer, true) << "OpenGL asked of a renderer never made";
      slot = &known.VsyncOnSoftwareGl;
      break;
    case Attempt::VsyncRendererAgain:
      // Making the renderer anew is justified only once the first one was found to draw on the
      // processor; otherwise the first would simply have been kept.
      EXPECT_EQ(known.VsyncOnSoftwareGl, true) << "a second renderer without cause";
      slot = &known.VsyncRendererAgain;
      break;
    case Attempt::AnyRenderer:
      slot = &known.AnyRenderer;
      break;
    }
    // Returning here matters: a rule that repeats an attempt would otherwise be asked the same
    // question forever.
    if (slot->has_value()) {
      ADD_FAILURE() << "an attempt made twice";
      return outcome;
    }
    *slot = found;
  }
}

struct ChoiceCase {
  const char* Name;
  Machine On;
  std::vector<Attempt> Attempts;
  std::optional<Way> Kept;
};

TEST(PresenterChoice, TriesTheWaysInOrderAndKeepsTheFirstThatWorks) {
  constexpr bool kGpu = true;
  constexpr bool kNoGpu = false;
  // The defaults describe the usual machine, with a software driver and no renderer asked by name,
  // so only the cases that differ spell these out.
  const auto machine = [](bool gpu, std::map<Attempt, bool> finds, bool softwareDriver = true,
                          bool rendererAsked = false) {
    // Filled by position in the order of Machine's fields, which is not the order of the lambda's
    // parameters. Three of them are bools, so a swap would compile unnoticed.
    return Machine{rendererAsked, gpu, softwareDriver, std::move(finds)};
  };
  // Each case gives the machine, the full list of attempts and the way kept. For the GPU node with
  // OpenGL on the processor, VsyncRenderer answers true, VsyncOnSoftwareGl answers true and so
  // rules that renderer out, and WindowSurface answers true and is kept after three attempts.
  // Where VsyncOnSoftwareGl is not listed in the finds it answers false, and the renderer with
  // vsync stays.
  const ChoiceCase cases[] = {
      {"no GPU: the window surface, no renderer made",
       machine(kNoGpu, {{Attempt::WindowSurface, true}}),
       {Attempt::WindowSurface},
       Way::WindowSurface},
      {"no GPU, a palette screen: the software renderer",
       machine(kNoGpu, {{Attempt::SoftwareRenderer, true}}),
       {Attempt::WindowSurface, Attempt::SoftwareRenderer},
       Way::SoftwareRenderer},
      {"no GPU, native Wayland: OpenGL on the processor after all, made anew",
       machine(kNoGpu,
               {{Attempt::VsyncRenderer, true},
                {Attempt::VsyncOnSoftwareGl, true},
                {Attempt::VsyncRendererAgain, true}},
               /*softwareDriver=*/false),
       {Attempt::WindowSurface, Attempt::VsyncRenderer, Attempt::VsyncOnSoftwareGl,
        Attempt::VsyncRendererAgain},
       Way::VsyncRendererAgain},
      {"no GPU, nothing cheaper, yet a hardware renderer",
       machine(kNoGpu, {{Attempt::VsyncRenderer, true}}),
       {Attempt::WindowSurface, Attempt::SoftwareRenderer, Attempt::VsyncRenderer,
        Attempt::VsyncOnSoftwareGl},
       Way::VsyncRenderer},
      {"a GPU: the renderer with vsync, the window surface never taken",
       machine(kGpu, {{Attempt::VsyncRenderer, true}, {Attempt::WindowSurface, true}}),
       {Attempt::VsyncRenderer, Attempt::VsyncOnSoftwareGl},
       Way::VsyncRenderer},
      {"a GPU node but OpenGL on the processor: the window surface instead",
       machine(kGpu, {{Attempt::VsyncRenderer, true},
                      {Attempt::VsyncOnSoftwareGl, true},
                      {Attempt::WindowSurface, true}}),
       {Attempt::VsyncRenderer, Attempt::VsyncOnSoftwareGl, Attempt::WindowSurface},
       Way::WindowSurface},
      {"OpenGL on the processor, a 30-bit screen: the software renderer",
       machine(kGpu, {{Attempt::VsyncRenderer, true},
                      {Attempt::VsyncOnSoftwareGl, true},
                      {Attempt::SoftwareRenderer, true}}),
       {Attempt::VsyncRenderer, Attempt::VsyncOnSoftwareGl, Attempt::WindowSurface,
        Attempt::SoftwareRenderer},
       Way::SoftwareRenderer},
      {"OpenGL on the processor and nothing cheaper: a renderer made anew and kept",
       machine(kGpu, {{Attempt::VsyncRenderer, true},
                      {Attempt::VsyncOnSoftwareGl, true},
                      {Attempt::VsyncRendererAgain, true}}),
       {Attempt::VsyncRenderer, Attempt::VsyncOnSoftwareGl, Attempt::WindowSurface,
        Attempt::SoftwareRenderer, Attempt::VsyncRendererAgain},
       Way::VsyncRendererAgain},
      {"the second renderer fails: any renderer",
       machine(kGpu,
               {{Attempt::VsyncRenderer, true},
                {Attempt::VsyncOnSoftwareGl, true},
                {Attempt::AnyRenderer, true}},
               /*softwareDriver=*/false),
       {Attempt::VsyncRenderer, Attempt::VsyncOnSoftwareGl, Attempt::WindowSurface,
        Attempt::VsyncRendererAgain, Attempt::AnyRenderer},
       Way::AnyRenderer},
      {"no renderer can wait for the vertical blank: any renderer",
       machine(kGpu, {{Attempt::AnyRenderer, true}}),
       {Attempt::VsyncRenderer, Attempt::AnyRenderer},
       Way::AnyRenderer},
      {"a renderer asked by name, no GPU: the renderers before the window surface",
       machine(kNoGpu, {{Attempt::VsyncRenderer, true}, {Attempt::WindowSurface, true}},
               /*softwareDriver=*/true, /*rendererAsked=*/true),
       {Attempt::VsyncRenderer, Attempt::VsyncOnSoftwareGl},
       Way::VsyncRenderer},
      {"nothing draws, no GPU",
       machine(kNoGpu, {}),
       {Attempt::WindowSurface, Attempt::SoftwareRenderer, Attempt::VsyncRenderer,
        Attempt::AnyRenderer},
       std::nullopt},
      {"nothing draws, a GPU and no software driver",
       machine(kGpu, {}, /*softwareDriver=*/false),
       {Attempt::VsyncRenderer, Attempt::AnyRenderer},
       std::nullopt},
  };
  for (const ChoiceCase& c : cases) {
    // Choose does not know which case it runs, so the trace adds the case's name to failures
    // raised inside it too.
    SCOPED_TRACE(c.Name);
    const Outcome outcome = Choose(c.On);
    // The whole sequence is compared, so a needless or misplaced attempt fails the case even when
    // the right way is kept in the end.
    EXPECT_EQ(outcome.Attempts, c.Attempts);
    EXPECT_EQ(outcome.Kept, c.Kept);
  }
}

}  // namespace
}  // namespace kvondaci
