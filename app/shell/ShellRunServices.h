#pragma once
// Connects the tracking runs to the application: the capture library's
// grabber, the current profile's following settings, the engine's threshold,
// form threshold, calibration and regions, the application's switches, its
// commands, the main frame's run flag and the open tracking form. The
// program and the tests that drive whole runs wire them the same way.

class CBV;
class COrvanApp;
class CRunServices;

void ConnectRunServices(CRunServices& services, COrvanApp& app, CBV& engine);
