#pragma once
// Fills the run's service slots with the services this program has: the driver calls each at its
// step and skips a slot that is empty. The program registers them before the run; in-process tests
// register what they exercise.
void registerRunServices();
