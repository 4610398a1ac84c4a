#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A benchmark registers itself from its own source file:
//     SOCH_BENCHMARK(TextFiles) { ...measure and print... }
// and sochtilka_bench runs every benchmark whose name contains its first argument.

struct Benchmark {
    std::string name;
    std::function<void()> run;
};

std::vector<Benchmark>& Benchmarks();

struct BenchmarkRegistration {
    BenchmarkRegistration(const char* name, void (*run)()) { Benchmarks().push_back({name, run}); }
};

#define SOCH_BENCHMARK(name)                                                       \
    static void name##Benchmark();                                                 \
    static const BenchmarkRegistration name##Registration(#name, name##Benchmark); \
    static void name##Benchmark()

// Milliseconds that work takes. Other work on the machine only ever adds time, so the fastest of
// several runs is the figure to show.
template <typename Work>
double MillisecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

double Fastest(const std::vector<double>& values);
