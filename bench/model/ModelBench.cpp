/*
 * Times board slides and level reading in the model, without any drawing. The slide benchmarks
 * keep one matrix for the whole run, so each slide starts from the board the previous one left.
 */
#include <benchmark/benchmark.h>

#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "model/ItemMatrix.h"
#include "model/LenientJson.h"

namespace {

// The largest board: 11 x 7.
const char* const kBoard =
    "0123.4.0123.4.0123.4.0123.4.0123.4.0123.4.0123.4.0123.4.0123.4.0123.4.01234..";

void SlideRow(benchmark::State& state) {
    ItemMatrix<Passenger> matrix(11, 7, kBoard);
    int row = 0;
    for (auto _ : state) {
        matrix.MoveLeft(row);
        // Takes the rows in turn, 0 to 10 and back to 0, so the time is an average over the board.
        row = (row + 1) % 11;
        benchmark::DoNotOptimize(matrix.Matrix.data());
    }
}
BENCHMARK(SlideRow);

void SlideColumn(benchmark::State& state) {
    ItemMatrix<Passenger> matrix(11, 7, kBoard);
    int col = 0;
    for (auto _ : state) {
        matrix.MoveUp(col);
        col = (col + 1) % 7;
        benchmark::DoNotOptimize(matrix.Matrix.data());
    }
}
BENCHMARK(SlideColumn);

// The board serves as both GM and SM. Strict JSON forbids the comma before the closing brace.
const std::string kCampaignLevel = std::string(R"({"N":12,"WI":2,"NR":11,"NC":7,"GM":")") + kBoard +
                                   R"(","SM":")" + kBoard + R"(","S":"R0U2D6L1R4U0D3L9RA","T":1,})";

void ReadCampaignLevel(benchmark::State& state) {
    for (auto _ : state) {
        CampaignLevel level;
        level.Deserialize(kCampaignLevel);
        benchmark::DoNotOptimize(level.Number);
    }
}
BENCHMARK(ReadCampaignLevel);

void ParseLenientJson(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LenientJson::Parse(kCampaignLevel));
    }
}
BENCHMARK(ParseLenientJson);

}  // namespace
