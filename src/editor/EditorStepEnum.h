#pragma once

// The editor's steps, which only move forward (a test may restart).
enum class EditorStepEnum : int {
    SetDimensions = 0,
    SetVehiclesMatrix = 1,
    SetPassengersMatrix = 2,
    TestLevel = 3,
    PublishLevel = 4,
};
