#pragma once

/// The index of each screen of the main window, in the order they are created.
enum class ScreenId : int {
  Inicial = 0,
  Connectar = 1,
  Principal = 2,
  Maquines = 3,
  Network = 4,
  QZPlus = 5,
  QZR740 = 6,
  Logs = 7,
  LogsAnalisis = 8,
  LogsContacte = 9,
  KeyBoard = 10,
  Ana = 11,
  LogsSeleccio = 12,
  NDXV3 = 13,
  NDXV3Config = 14,
  QZTactil = 15,
  QZPoll = 16,
  QZPlekP = 17,
  QR = 18,
  App = 19,
  Reset = 20,
  Diagnosis = 21,
  Buscador = 22,
};

inline constexpr int kScreenCount = 23;
