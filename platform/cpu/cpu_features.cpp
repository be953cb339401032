#include "cpu_features.h"

#include <immintrin.h>

#include <csetjmp>
#include <csignal>
#include <atomic>
#include <mutex>

extern "C" unsigned int check_cpu_features(void);  // xvidcore's probe

namespace {

// Where the illegal-instruction handler returns to while this thread runs a probe;
// null when no probe is running on the thread.
thread_local sigjmp_buf* probeReturn = nullptr;

// The handler that was installed before the probe's own; a fault outside a probe goes there.
// Probes are serialised, so that two threads probing at once cannot leave the probe's
// handler installed as the "previous" one.
struct sigaction previousAction;
std::mutex probeMutex;

void OnIllegalInstruction(int signal, siginfo_t* info, void* context) {
  if (probeReturn != nullptr) siglongjmp(*probeReturn, 1);
  // Not ours: behave as the earlier handler would.
  if (previousAction.sa_flags & SA_SIGINFO) {
    previousAction.sa_sigaction(signal, info, context);
  } else if (previousAction.sa_handler != SIG_IGN && previousAction.sa_handler != SIG_DFL) {
    previousAction.sa_handler(signal);
  } else {
    // Default action: restore it; the instruction faults again on return and ends the process.
    std::signal(signal, SIG_DFL);
  }
}

// The probe instructions. The operand is read twice from a volatile so that the compiler
// cannot fold the exclusive-or of a value with itself to a constant; the result is stored
// to a volatile so that the instruction is kept.
void ExecuteXorps() {
  volatile __m128 operand = _mm_set1_ps(1.0f);
  volatile float result = _mm_cvtss_f32(_mm_xor_ps(operand, operand));
  (void)result;
}

void ExecuteXorpd() {
  volatile __m128d operand = _mm_set1_pd(1.0);
  volatile double result = _mm_cvtsd_f64(_mm_xor_pd(operand, operand));
  (void)result;
}

}  // namespace

bool IsInstructionIllegal(int kind) {
  const std::lock_guard<std::mutex> lock(probeMutex);
  struct sigaction action {};
  action.sa_sigaction = OnIllegalInstruction;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGILL, &action, &previousAction) != 0) return false;

  sigjmp_buf returnPoint;
  volatile bool illegal = false;
  if (sigsetjmp(returnPoint, 1) == 0) {
    probeReturn = &returnPoint;
    if (kind == 0) {
      ExecuteXorps();
    } else {
      ExecuteXorpd();
    }
  } else {
    illegal = true;
  }
  probeReturn = nullptr;
  sigaction(SIGILL, &previousAction, nullptr);
  return illegal;
}

int32_t ProbeCpuFeatures() {
  int32_t flags = static_cast<int32_t>(check_cpu_features()) | CpuFlag::ALWAYS;
  if (IsInstructionIllegal(0)) flags &= ~CpuFlag::SSE;
  if (IsInstructionIllegal(1)) flags &= ~CpuFlag::SSE2;
  // libgcc's check includes the operating system's support for the AVX registers.
  if (__builtin_cpu_supports("avx2")) flags |= CpuFlag::AVX2;
  if (__builtin_cpu_supports("ssse3")) flags |= CpuFlag::SSSE3;
  return flags;
}

namespace {

std::atomic<int32_t> featureMask{~0};

}  // namespace

int32_t ProcessorFeatures() {
  static const int32_t probed = ProbeCpuFeatures();
  return probed & featureMask.load(std::memory_order_relaxed);
}

void SetFeatureMask(int32_t mask) { featureMask.store(mask, std::memory_order_relaxed); }

ScopedFeatureMask::ScopedFeatureMask(int32_t mask) : previous_(featureMask.load(std::memory_order_relaxed)) {
  SetFeatureMask(mask);
}

ScopedFeatureMask::~ScopedFeatureMask() { SetFeatureMask(previous_); }
