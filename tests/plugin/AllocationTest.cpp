// Counts every allocation made while audio blocks run.
#include "AllocationCounter.h"
#include "MeterHarness.h"

#include <gtest/gtest.h>

TEST(QuorvelAllocation, BlockPathAllocatesNothing) {
    CLS_QUORVEL meter({});
    meter.Open();
    meter.SetupProcessing(48000, 256);
    meter.Start();
    Signal left = Noise(1000, 0.5), right = Noise(1000, 0.5, 2);
    // A NaN in the input takes the non-finite path inside the counted loop as well.
    left[10] = std::numeric_limits<double>::quiet_NaN();
    Signal outL(1000), outR(1000);
    double* ins[] = {left.data(), right.data()};
    double* outs[] = {outL.data(), outR.data()};
    std::vector<float> floatIn(1000, 0.25f), floatOut(1000);
    const float* floatIns[] = {floatIn.data(), floatIn.data()};
    float* floatOuts[] = {floatOut.data(), floatOut.data()};

    // Counting starts here, after the meter and every buffer exist.
    const long before = AllocationsSoFar();
    for (int block = 0; block < 200; ++block) {
        // Every third block runs with the transport stopped.
        meter.SetTransportState(block % 3 == 0 ? 0 : 1);
        meter.ProcessDouble(ins, outs, 2, 1000); // longer than the block size: sliced
        // A mono call and a float call follow, so each entry point is counted.
        meter.ProcessDouble(ins, outs, 1, 100);
        meter.ProcessFloat(floatIns, floatOuts, 2, 1000);
        meter.ParamAt(ParamLowTarget)->SetFromNormalized((block % 10) / 10.0);
        meter.NotifyParamChanged(ParamLowTarget); // VST3 applies changes on the audio thread
    }
    // Resetting the bands falls inside the counted span too.
    meter.ResetAllBands();
    EXPECT_EQ(AllocationsSoFar() - before, 0);
}
