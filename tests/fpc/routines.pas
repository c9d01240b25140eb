program Routines;
// Nested routines use their parent's variables; parameters may have default values; a routine
// may be declared forward and defined after the one that calls it.
uses SysUtils;

function IsEven(n: Integer): Boolean; forward;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;

function Amount(sum: Double; decimals: Integer = 2; const currency: string = 'грн'): string;
begin
  Result := FormatFloat('0.' + StringOfChar('0', decimals), sum) + ' ' + currency;
end;

function Report(count: Integer): string;
var
  lines: string;
  total: Integer;

  procedure Add(const text: string; value: Integer = 1);
  begin
    lines := lines + text + ';';
    total := total + value;
  end;

  function Depth(level: Integer): Integer;
    function Inner: Integer;
    begin
      Result := level * 10 + total;
    end;
  begin
    if level = 0 then Result := Inner else Result := Depth(level - 1) + Inner;
  end;

var
  i: Integer;
begin
  lines := '';
  total := 0;
  for i := 1 to count do Add(IntToStr(i), i);
  Add('end');
  Result := lines + ' total ' + IntToStr(total) + ' depth ' + IntToStr(Depth(2));
end;

// Inner's own variable and its parent's share a slot number, each in its own frame.
function Labels: string;
var outerText: string;
  function Inner: string;
  var innerText: string;
  begin
    innerText := 'x';
    innerText := outerText + 'y';
    Result := innerText;
  end;
begin
  outerText := 'A';
  Result := Inner;
end;

begin
  WriteLn(IsEven(10), ' ', IsOdd(7), ' ', IsEven(3), ' ', Labels);
  WriteLn(Amount(12.5), ' | ', Amount(12.5, 0), ' | ', Amount(3, 1, 'USD'));
  WriteLn(Report(3));
end.
