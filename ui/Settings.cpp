#include "Settings.h"

#include "RecentFiles.h"
#include "VParamDg.h"
#include "ViewScale.h"

#include <QSettings>

#include <optional>

namespace {

// The keys; renaming one loses what users kept under it.
const char* const KeyShowEvery = "options/showEvery";
const char* const KeyDelayIndex = "options/delayIndex";
const char* const KeyZoom = "view/zoom";
const char* const KeyFitAfterOpen = "view/fitAfterOpen";
const char* const KeyStopWhenSettled = "options/stopWhenSettled";
const char* const KeyStepBackMegabytes = "view/stepBackMegabytes";
const char* const KeyGeometry = "window/geometry";
const char* const KeyWindowState = "window/state";
const char* const KeyOpenFolder = "open/folder";
const char* const KeyOpenFilter = "open/fileType";
const char* const KeySaveFolder = "saveAs/folder";
const char* const KeySaveFilter = "saveAs/fileType";
const char* const KeyRecentFiles = "recentFiles";

// A whole number written as such; text like "3x" or "2.5", or bytes, are no number.
std::optional<int32_t> WholeNumber(const QSettings& Settings, const char* Key) {
    const QVariant value = Settings.value(Key);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::Short:
        break;
    default:
        return std::nullopt;
    }
    bool isNumber = false;
    const int32_t number = value.toString().trimmed().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return number;
}

std::optional<int32_t> InRange(const QSettings& Settings, const char* Key, int32_t Low,
                               int32_t High) {
    const std::optional<int32_t> number = WholeNumber(Settings, Key);
    if (!number || *number < Low || *number > High)
        return std::nullopt;
    return number;
}

bool IsZoom(int32_t Zoom) {
    return (Zoom >= MinZoom && Zoom <= MaxZoom) || (Zoom <= -1 && Zoom >= -MaxShrink);
}

// "true" or "false" as QSettings writes a bool; anything else is neither.
std::optional<bool> Flag(const QSettings& Settings, const char* Key) {
    const QVariant value = Settings.value(Key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text == "true" || text == "false")
        return text == "true";
    return std::nullopt;
}

QByteArray Bytes(const QSettings& Settings, const char* Key) {
    const QVariant value = Settings.value(Key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QString Text(const QSettings& Settings, const char* Key) {
    const QVariant value = Settings.value(Key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString FilterEntry(const QSettings& Settings, const char* Key, const QString& Filter) {
    const QString entry = Text(Settings, Key);
    return Filter.split(";;").contains(entry) ? entry : QString();
}

// A list of one entry reads back as a plain string.
QStringList TextList(const QSettings& Settings, const char* Key) {
    const QVariant value = Settings.value(Key);
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    if (value.typeId() != QMetaType::QStringList)
        return {};
    return value.toStringList();
}

} // namespace

TKeptState ReadKeptState(QSettings& Settings, const TDialogFilters& Filters) {
    TKeptState state;
    // Reading a key makes sure the file was read and its status is known.
    Settings.allKeys();
    if (Settings.status() != QSettings::NoError)
        return state;
    if (const auto showEvery = InRange(Settings, KeyShowEvery, 1, ShowAsFastAsPossible))
        state.ShowEvery = *showEvery;
    if (const auto delayIndex = InRange(Settings, KeyDelayIndex, 0, 3))
        state.DelayIndex = static_cast<int16_t>(*delayIndex);
    if (const auto zoom = WholeNumber(Settings, KeyZoom); zoom && IsZoom(*zoom))
        state.Zoom = static_cast<int16_t>(*zoom);
    if (const auto fit = Flag(Settings, KeyFitAfterOpen))
        state.FitAfterOpen = *fit;
    if (const auto stop = Flag(Settings, KeyStopWhenSettled))
        state.StopWhenSettled = *stop;
    if (const auto megabytes = InRange(Settings, KeyStepBackMegabytes, 1, 1 << 20))
        state.StepBackMegabytes = *megabytes;
    state.Geometry = Bytes(Settings, KeyGeometry);
    state.WindowState = Bytes(Settings, KeyWindowState);
    state.OpenFolder = Text(Settings, KeyOpenFolder);
    state.OpenFilter = FilterEntry(Settings, KeyOpenFilter, Filters.Open);
    state.SaveFolder = Text(Settings, KeySaveFolder);
    state.SaveFilter = FilterEntry(Settings, KeySaveFilter, Filters.Save);
    TRecentFiles recent;
    recent.Load(TextList(Settings, KeyRecentFiles));
    state.RecentFiles = recent.Files();
    return state;
}

bool WriteKeptState(QSettings& Settings, const TKeptState& State) {
    Settings.setValue(KeyShowEvery, State.ShowEvery);
    Settings.setValue(KeyDelayIndex, State.DelayIndex);
    Settings.setValue(KeyZoom, State.Zoom);
    Settings.setValue(KeyFitAfterOpen, State.FitAfterOpen);
    Settings.setValue(KeyStopWhenSettled, State.StopWhenSettled);
    Settings.setValue(KeyStepBackMegabytes, State.StepBackMegabytes);
    Settings.setValue(KeyGeometry, State.Geometry);
    Settings.setValue(KeyWindowState, State.WindowState);
    Settings.setValue(KeyOpenFolder, State.OpenFolder);
    Settings.setValue(KeyOpenFilter, State.OpenFilter);
    Settings.setValue(KeySaveFolder, State.SaveFolder);
    Settings.setValue(KeySaveFilter, State.SaveFilter);
    Settings.setValue(KeyRecentFiles, State.RecentFiles);
    Settings.sync();
    return Settings.status() == QSettings::NoError;
}
