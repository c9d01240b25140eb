program Dates;
// Dates as templates use them: weekdays, months ahead, leap years, times of day, and a date
// in a variant that prints as a date.
uses SysUtils, DateUtils, Variants;
const
  Days: array[1..7] of string = ('неділя', 'понеділок', 'вівторок', 'середа', 'четвер', 'пʼятниця', 'субота');
var
  d, due, t: TDateTime;
  v: Variant;
  h, m, s, ms: Word;
  y: Integer;

begin
  {$I four_digit_years.inc}
  d := EncodeDate(2026, 1, 31);
  WriteLn(Days[DayOfWeek(d)], ' ', DayOfWeek(EncodeDate(2026, 3, 1)));
  due := IncMonth(d);
  WriteLn(FormatDateTime('dd.mm.yyyy', due), ' ', FormatDateTime('dd.mm.yyyy', IncMonth(d, -2)),
    ' ', FormatDateTime('dd.mm.yyyy', IncMonth(EncodeDate(2024, 2, 29), 12)));
  for y := 1999 to 2001 do Write(IsLeapYear(y), ' ');
  WriteLn(IsLeapYear(1900), ' ', IsLeapYear(2024));
  t := EncodeTime(14, 5, 30, 250);
  DecodeTime(t, h, m, s, ms);
  WriteLn(h, ':', m, ':', s, '.', ms, ' ', FormatDateTime('hh:nn:ss', t));
  DecodeTime(d + t, h, m, s, ms);
  WriteLn(h, ' ', m, ' ', FormatFloat('0.0000', Frac(d + t)));
  v := d;
  WriteLn(v);
  v := d + t;
  WriteLn(v);
  v := EncodeDate(2026, 12, 25);
  WriteLn('Дата: ' + VarToStr(v), ' ', Trunc(v - d));
  WriteLn(DateToStr(due), ' ', FormatDateTime('dd.mm.yyyy hh:nn', IncMonth(d + t, 1)));
end.
