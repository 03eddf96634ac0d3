// Angle and number functions offered beside the geometry classes.
#pragma once

// Angle in [0, 2π); multiples of π/2 come out exact.
double NormalizeAngle(double a);
// 0..3 for the quarter of the normalised angle.
int GetQuadrant(double a);
// False for angles whose text would read upside down.
bool IsReadableAngle(double a);
double GetReadableAngle(double a);
bool IsQuarterTurnMultiple(double a, double* rem);
// Chords for a sweep at n per full turn; n <= 0 asks for |n| chords.
int GetSegmentCount(double sweep, int n);
// Real roots of a·x³ + b·x² + c·x + d = 0 in x; returns their number.
int SolveCubic(double a, double b, double c, double d, double x[3]);
// The system's rounding: the threshold is 0.51, not 0.5.
double RoundToDecimals(double x, unsigned short n);
double RoundedFmod(double a, double b, unsigned short n);
// Rounds *v to a multiple of 1/m; returns the decimals used.
int RoundToFraction(int m, double* v);

void Swap(char& a, char& b);
void Swap(int& a, int& b);
void Swap(double& a, double& b);
void OrderAscending(int& a, int& b);
void OrderAscending(double& a, double& b);
void OrderDescending(int& a, int& b);
void OrderDescending(double& a, double& b);
int ShellSort(int values[], int n, int ascending);
int ShellSort(double values[], int n, int ascending);
int SortDescending(int values[], int n);
int SortDescending(double values[], int n);
