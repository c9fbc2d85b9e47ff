#pragma once
// A radio or rotator controller started against its device simulator on a real pty pair, with
// what the controller hands its handler recorded: every command (newCommand) and the settings
// each start opens the port with.

#include "serialporthandler.h"
#include "serialportsettings.h"
#include "simulatorports.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

template <typename Controller, typename Simulator> struct RadioRig
{
    SimulatorPorts ports;
    Simulator simulator;
    Controller controller;
    QList<QByteArray> commands;
    QList<SerialPortSettings> openings;
    QObject context;

    template <typename... ControllerArguments>
    explicit RadioRig(const QString &portName, ControllerArguments... arguments)
        : simulator(ports.path(portName)), controller(arguments...)
    {
        QObject::connect(&controller, &Controller::newCommand, &context,
                         [this](const QByteArray &command) { commands << command; });
        QObject::connect(&controller, &Controller::changePortSettings, &context,
                         [this](const QString &, SerialPortSettings settings) {
                             openings << settings;
                         });
    }
    QString port() const { return simulator.portPath(); }
    // The commands recorded since the last call, as the log shows them (hexadecimal for frames).
    QStringList takeCommands()
    {
        QStringList texts;
        for (const QByteArray &command : commands)
            texts << commandLogText(command);
        commands.clear();
        return texts;
    }
};
