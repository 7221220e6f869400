<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>MainWindow</name>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuratie</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historie</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informatie</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limiter</translation>
    </message>
    <message>
        <source>TimeSlots</source>
        <translation>Tijdsloten</translation>
    </message>
    <message>
        <source>Bypass calender</source>
        <translation>Bypasskalender</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Eigenaar</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Systeem</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>GroupBox</translation>
    </message>
    <message>
        <source>Tovel Website</source>
        <translation>Website van Tovel</translation>
    </message>
    <message>
        <source>Event Logging</source>
        <translation>Gebeurtenissen</translation>
    </message>
    <message>
        <source>Sample Logging</source>
        <translation>Meetwaarden</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Afdrukken</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporteren</translation>
    </message>
    <message>
        <source>MIC</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>dBA</source>
        <translation>dBA</translation>
    </message>
    <message>
        <source>SPL</source>
        <translation>SPL</translation>
    </message>
    <message>
        <source>dBC</source>
        <translation>dBC</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Leq1</source>
        <translation>Leq1</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Leq2</source>
        <translation>Leq2</translation>
    </message>
    <message>
        <source>LINE</source>
        <translation>LIJN</translation>
    </message>
    <message>
        <source>dBu</source>
        <translation>dBu</translation>
    </message>
    <message>
        <source>Timeslot 1</source>
        <translation>Tijdslot 1</translation>
    </message>
    <message>
        <source>Audio present</source>
        <translation>Audio aanwezig</translation>
    </message>
    <message>
        <source>Reduction</source>
        <translation>Reductie</translation>
    </message>
    <message>
        <source>Timeslot 2</source>
        <translation>Tijdslot 2</translation>
    </message>
    <message>
        <source>Audio reduction</source>
        <translation>Audioreductie</translation>
    </message>
    <message>
        <source>Timeslot 3</source>
        <translation>Tijdslot 3</translation>
    </message>
    <message>
        <source>Overload</source>
        <translation>Overbelasting</translation>
    </message>
    <message>
        <source>Sanction</source>
        <translation>Sanctie</translation>
    </message>
    <message>
        <source>Bypass</source>
        <translation>Bypass</translation>
    </message>
    <message>
        <source>Select Date</source>
        <translation>Kies datum</translation>
    </message>
    <message>
        <source>dddd d MMMM yyyy</source>
        <translation>dddd d MMMM yyyy</translation>
    </message>
    <message>
        <source>Events history</source>
        <translation>Gebeurtenissenhistorie</translation>
    </message>
    <message>
        <source>TimeSlot 1</source>
        <translation>Tijdslot 1</translation>
    </message>
    <message>
        <source>TimeSlot 2</source>
        <translation>Tijdslot 2</translation>
    </message>
    <message>
        <source>TimeSlot 3</source>
        <translation>Tijdslot 3</translation>
    </message>
    <message>
        <source>Copy from</source>
        <translation>Kopieer van</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Zondag</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Maandag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dinsdag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Woensdag</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donderdag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vrijdag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Zaterdag</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Standaard herstellen</translation>
    </message>
    <message>
        <source>Time Adjust</source>
        <translation>Tijd instellen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tijd</translation>
    </message>
    <message>
        <source>Timezone</source>
        <translation>Tijdzone</translation>
    </message>
    <message>
        <source>Daylight saving time</source>
        <translation>Zomertijd</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Actief</translation>
    </message>
    <message>
        <source>Sync KMV-7 clock</source>
        <translation>KMV-7-klok gelijkzetten</translation>
    </message>
    <message>
        <source>Display Graph</source>
        <translation>Grafiek weergeven</translation>
    </message>
    <message>
        <source>Sample history</source>
        <translation>Meethistorie</translation>
    </message>
    <message>
        <source>Service password</source>
        <translation>Servicewachtwoord</translation>
    </message>
    <message>
        <source>Enter service password</source>
        <translation>Voer het servicewachtwoord in</translation>
    </message>
    <message>
        <source>Unlock service mode</source>
        <translation>Servicemodus ontgrendelen</translation>
    </message>
    <message>
        <source>Microphone serial number</source>
        <translation>Serienummer van de microfoon</translation>
    </message>
    <message>
        <source>Enter serial number</source>
        <translation>Voer het serienummer in</translation>
    </message>
    <message>
        <source>Save SerialNumber</source>
        <translation>Serienummer opslaan</translation>
    </message>
    <message>
        <source>Microphone calibration</source>
        <translation>Microfoonkalibratie</translation>
    </message>
    <message>
        <source>Connect microphone to XLR input and apply 94dBSPL reference signal to the microphone to measure sensitivity</source>
        <translation>Sluit de microfoon aan op de XLR-ingang en bied de microfoon een referentiesignaal van 94 dB SPL aan om de gevoeligheid te meten</translation>
    </message>
    <message>
        <source>Sensitivity calibration</source>
        <translation>Gevoeligheid kalibreren</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Serienummer</translation>
    </message>
    <message>
        <source>Clear all memory</source>
        <translation>Geheugen wissen</translation>
    </message>
    <message>
        <source>Clear all memory, including sound sample data and event logging</source>
        <translation>Het volledige geheugen wissen, inclusief de meetwaarden en het gebeurtenissenlogboek</translation>
    </message>
    <message>
        <source>Delete all memory banks</source>
        <translation>Alle geheugenbanken wissen</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Applicatie</translation>
    </message>
    <message>
        <source>Bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message>
        <source>Reboot and start application</source>
        <translation>Herstarten en de applicatie starten</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Herstarten</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Bestandsnaam</translation>
    </message>
    <message>
        <source>Select a firmware (hex) file</source>
        <translation>Kies een firmwarebestand (hex)</translation>
    </message>
    <message>
        <source>Select firmware file</source>
        <translation>Firmwarebestand kiezen</translation>
    </message>
    <message>
        <source>Start updating firmware</source>
        <translation>Firmware-update starten</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>Netwerkinstellingen</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC-adres</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-adres</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation>Subnet</translation>
    </message>
    <message>
        <source>Gateway Address</source>
        <translation>Gateway-adres</translation>
    </message>
    <message>
        <source>Send TCP settings</source>
        <translation>TCP-instellingen verzenden</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation>Instellingen opslaan</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Back-up maken</translation>
    </message>
    <message>
        <source>Load settings</source>
        <translation>Instellingen laden</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Terugzetten</translation>
    </message>
    <message>
        <source>Default settings</source>
        <translation>Standaardinstellingen</translation>
    </message>
    <message>
        <source>Restore factory default</source>
        <translation>Fabrieksinstellingen herstellen</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Apparaat</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Serienummer</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Product support</source>
        <translation>Productondersteuning</translation>
    </message>
    <message>
        <source>
For questions about the KMV limiter series, accessories and other products, please contact:

Example Company B.V. (placeholder name)

    Example Street 1 (placeholder address)
    1234 AB Example Town
    Example Country

    Telephone: +00 000 000 0000 (placeholder)
    Email: support@example.com
    Internet: www.example.com

</source>
        <translation>
Voor vragen over de KMV-limiterserie, accessoires en andere producten kunt u contact opnemen met:

Voorbeeldbedrijf B.V. (fictieve naam)

    Voorbeeldstraat 1 (fictief adres)
    1234 AB Voorbeeldstad
    Voorbeeldland

    Telefoon: +00 000 000 0000 (fictief nummer)
    E-mail: support@example.com
    Internet: www.example.com

</translation>
    </message>
    <message>
        <source>Owner information</source>
        <translation>Gegevens van de eigenaar</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Bedrijf</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Locatie</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contactpersoon</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Functie</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straat</translation>
    </message>
    <message>
        <source>ZIP-code</source>
        <translation>Postcode</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Plaats</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefoon</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Limiter mode</source>
        <translation>Limitermodus</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Limiter settings</source>
        <translation>Limiterinstellingen</translation>
    </message>
    <message>
        <source>Maximum level dBA</source>
        <translation>Maximaal niveau dBA</translation>
    </message>
    <message>
        <source>Maximum level dBC</source>
        <translation>Maximaal niveau dBC</translation>
    </message>
    <message>
        <source>Input threshold</source>
        <translation>Ingangsdrempel</translation>
    </message>
    <message>
        <source>Output attenuation</source>
        <translation>Uitgangsverzwakking</translation>
    </message>
    <message>
        <source>Maximum reduction</source>
        <translation>Maximale reductie</translation>
    </message>
    <message>
        <source>Microphone settings</source>
        <translation>Microfooninstellingen</translation>
    </message>
    <message>
        <source>Microphone correction</source>
        <translation>Microfooncorrectie</translation>
    </message>
    <message>
        <source>Microphone sensitivity</source>
        <translation>Microfoongevoeligheid</translation>
    </message>
    <message>
        <source> mV/Pa</source>
        <translation> mV/Pa</translation>
    </message>
    <message>
        <source>Microphone gain</source>
        <translation>Microfoonversterking</translation>
    </message>
    <message>
        <source>Sanction settings</source>
        <translation>Sanctie-instellingen</translation>
    </message>
    <message>
        <source>Time untill sanction</source>
        <translation>Tijd tot sanctie</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>Sanction time</source>
        <translation>Sanctieduur</translation>
    </message>
    <message>
        <source>Sanction after tamper</source>
        <translation>Sanctie na sabotage</translation>
    </message>
    <message>
        <source>Sanction when date is expired</source>
        <translation>Sanctie na de vervaldatum</translation>
    </message>
    <message>
        <source>dd-MM-yyyy</source>
        <translation>dd-MM-yyyy</translation>
    </message>
    <message>
        <source>Bypass calendar</source>
        <translation>Bypasskalender</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Begindatum</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Begintijd</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Einddatum</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Eindtijd</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Jaarlijks</translation>
    </message>
    <message>
        <source>Display view</source>
        <translation>Weergave op het display</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>Linksboven</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>Rechtsboven</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Linksonder</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Rechtsonder</translation>
    </message>
    <message>
        <source>External display</source>
        <translation>Extern display</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Display 1 (large)</source>
        <translation>Display 1 (groot)</translation>
    </message>
    <message>
        <source>Bar</source>
        <translation>Balk</translation>
    </message>
    <message>
        <source>Display 2 (small left)</source>
        <translation>Display 2 (klein, links)</translation>
    </message>
    <message>
        <source>Display 3 (small right)</source>
        <translation>Display 3 (klein, rechts)</translation>
    </message>
    <message>
        <source>Leq value 1</source>
        <translation>Leq-waarde 1</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Leq filter</source>
        <translation>Leq-filter</translation>
    </message>
    <message>
        <source>Leq window</source>
        <translation>Leq-venster</translation>
    </message>
    <message>
        <source>Leq value 2</source>
        <translation>Leq-waarde 2</translation>
    </message>
    <message>
        <source>KMV-7</source>
        <translation>KMV-7</translation>
    </message>
</context>
<context>
    <name>cTimeUnitLabel</name>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
</context>
<context>
    <name>st_combobox</name>
    <message>
        <source>Sunday</source>
        <translation>Zondag</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Maandag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dinsdag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Woensdag</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donderdag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vrijdag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Zaterdag</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
</context>
</TS>
