#pragma once

#include <QObject>
#include <QString>

// The user's persistent choices as plain values that QML reads and writes directly. The short
// names are the QML names; SettingsProxy moves them to and from the settings store.
class SettingsHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString wdn MEMBER wdn)
    Q_PROPERTY(bool wac MEMBER wac)
    Q_PROPERTY(int wsf MEMBER wsf)
    Q_PROPERTY(int wsc MEMBER wsc)
    Q_PROPERTY(bool sswos MEMBER sswos)
    Q_PROPERTY(bool ssrec MEMBER ssrec)
    Q_PROPERTY(qlonglong tsi MEMBER tsi)
    Q_PROPERTY(QString tsla MEMBER tsla)
    Q_PROPERTY(QString tslo MEMBER tslo)
    Q_PROPERTY(int tse MEMBER tse)
    Q_PROPERTY(int tsme MEMBER tsme)
    Q_PROPERTY(int sdroffs MEMBER sdroffs)
    Q_PROPERTY(int sdrppm MEMBER sdrppm)
    Q_PROPERTY(bool sdradft MEMBER sdradft)
    Q_PROPERTY(int sdrdf MEMBER sdrdf)
    Q_PROPERTY(bool sdrrec MEMBER sdrrec)
    Q_PROPERTY(QString racp MEMBER racp)
    Q_PROPERTY(int rabr MEMBER rabr)
    Q_PROPERTY(int raoffs MEMBER raoffs)
    Q_PROPERTY(QString ram MEMBER ram)
    Q_PROPERTY(bool rasrto MEMBER rasrto)
    Q_PROPERTY(bool rasr5voso MEMBER rasr5voso)
    Q_PROPERTY(int rahm MEMBER rahm)
    Q_PROPERTY(QString rocp MEMBER rocp)
    Q_PROPERTY(int robr MEMBER robr)
    Q_PROPERTY(QString rom MEMBER rom)
    Q_PROPERTY(bool rocde MEMBER rocde)
    Q_PROPERTY(int roazsp MEMBER roazsp)
    Q_PROPERTY(bool rosp MEMBER rosp)
    Q_PROPERTY(int ropaz MEMBER ropaz)
    Q_PROPERTY(int ropelev MEMBER ropelev)
    Q_PROPERTY(int rohm MEMBER rohm)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(bool mnpae MEMBER mnpae)
    Q_PROPERTY(int mssoe MEMBER mssoe)
    Q_PROPERTY(int msatidx MEMBER msatidx)
    Q_PROPERTY(QString uu MEMBER uu)
    Q_PROPERTY(int uauf MEMBER uauf)
    Q_PROPERTY(bool gsra MEMBER gsra)
    Q_PROPERTY(QString rcvd MEMBER rcvd)
public:
    using QObject::QObject;

    // Waterfall
    QString wdn;
    bool wac = false;
    int wsf = 0;
    int wsc = 0;
    // Soundcard
    bool sswos = false;
    bool ssrec = false; // record what the sound card demodulates
    // Tracking
    qlonglong tsi = 0;
    QString tsla;
    QString tslo;
    int tse = 0;
    int tsme = 0; // the lowest highest elevation of a listed pass, degrees
    // SDR
    int sdroffs = 0;
    int sdrppm = 0;
    bool sdradft = false;
    int sdrdf = 0;
    bool sdrrec = false; // record each SDR session
    // Radio
    QString racp;
    int rabr = 0;
    int raoffs = 0;
    QString ram;
    bool rasrto = false;
    bool rasr5voso = false;
    int rahm = 0; // the Hamlib model number of the "Hamlib" choice
    // Rotator
    QString rocp;
    int robr = 0;
    QString rom;
    bool rocde = false;
    int roazsp = 0;
    bool rosp = false;
    int ropaz = 0;
    int ropelev = 0;
    int rohm = 0; // likewise
    QString role; // the G-5500 controller's line end: "LF" or "CR"
    // Misc
    bool mnpae = false;
    int mssoe = 0;
    int msatidx = 0;
    // Upload
    QString uu;
    int uauf = 0;
    // Ground station
    bool gsra = false;
    // Receiver
    QString rcvd; // "standard" or "soft" (receiverkind.h), for both receive paths
};
